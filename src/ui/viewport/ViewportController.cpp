/*
 * Window input passes through two gates here. routeInput first checks that a route of the event's
 * kind, keyboard or mouse, is open, then dispatch walks the shared action list and checks each
 * action's own route as well. Timer ticks take a separate path through the same list, and both
 * walks hold actionMutex.
 */
#include "ui/viewport/ViewportController.h"

#include <QMouseEvent>  // QMouseEvent, QWheelEvent (their button masks)

namespace Tolmerand::UI {

namespace {
// Tick and None fall to the default and count as closed, so dispatch never offers window events to
// them; tick() picks its actions by class instead.
bool classOpen(const ViewportController& c, InputEventClass eventClass)
{
    switch (eventClass) {
    case InputEventClass::SceneKey:
    case InputEventClass::SceneKeyRepeat: return c.routeOpen(InputRoute::SceneKeys);
    case InputEventClass::UiKey: return c.routeOpen(InputRoute::UiKeys);
    case InputEventClass::SceneMouse:
    case InputEventClass::SceneWheel: return c.routeOpen(InputRoute::SceneMouse);
    case InputEventClass::UiMouse: return c.routeOpen(InputRoute::UiMouse);
    default: return false;
    }
}

bool isKeyboardClass(InputEventClass c)
{
    return c == InputEventClass::SceneKey || c == InputEventClass::SceneKeyRepeat || c == InputEventClass::UiKey;
}
} // namespace

bool ViewportController::routeInput(QEvent* event, bool keyboard)
{
    const bool sceneOpen = routeOpen(keyboard ? InputRoute::SceneKeys : InputRoute::SceneMouse);
    const bool uiOpen = routeOpen(keyboard ? InputRoute::UiKeys : InputRoute::UiMouse);
    if (!sceneOpen && !uiOpen)
        return false;
    const bool taken = dispatch(event, keyboard);
    if (!keyboard) {
        Qt::MouseButtons buttons;
        if (event->type() == QEvent::Wheel)
            buttons = static_cast<QWheelEvent*>(event)->buttons();
        else
            buttons = static_cast<QMouseEvent*>(event)->buttons();
        // Runs whether or not an action took the event, so the flags follow the mask even for
        // unclaimed clicks.
        pressedButtonFlag(0) = buttons.testFlag(Qt::LeftButton);
        pressedButtonFlag(1) = buttons.testFlag(Qt::MiddleButton);
        pressedButtonFlag(2) = buttons.testFlag(Qt::RightButton);
        // Qt's ExtraButton2 is forward and ExtraButton1 is back, hence the swapped order for slots
        // 3 and 4.
        pressedButtonFlag(3) = buttons.testFlag(Qt::ExtraButton2);
        pressedButtonFlag(4) = buttons.testFlag(Qt::ExtraButton1);
    }
    return taken;
}

bool ViewportController::dispatch(QEvent* event, bool keyboard)
{
    // The mutex is not recursive and stays held during handleEvent, so an action must not call
    // dispatch or tick itself.
    std::lock_guard lock(actionMutex);
    for (const auto& action : actions) {
        if (!action->enabled || isKeyboardClass(action->eventClass) != keyboard || !classOpen(*this, action->eventClass))
            continue;
        if (action->handleEvent(event))
            return true;
    }
    return false;
}

void ViewportController::tick()
{
    std::lock_guard lock(actionMutex);
    for (const auto& action : actions)
        if (action->enabled && action->eventClass == InputEventClass::Tick && action->handleEvent(nullptr))
            return;
}

} // namespace Tolmerand::UI
