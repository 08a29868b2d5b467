#include "ui/viewport/ViewportController.h"

namespace Tolmerand::UI {

namespace {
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

bool ViewportController::dispatch(QEvent* event, bool keyboard)
{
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
