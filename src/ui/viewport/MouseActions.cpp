// Index: drag action · click action · wheel action · rotation tick.
#include "ui/viewport/MouseActions.h"

#include <QMouseEvent>   // QMouseEvent
#include <QWheelEvent>   // QWheelEvent

#include "actions/events/CameraEvents.h"   // the wheel's camera events
#include "scene/camera/SceneRotation.h"    // stepSceneRotation
#include "settings/RendererSettings.h"     // RendererFeature

namespace Tolmerand::UI {

namespace {

// The type is compared before the cast because the cast itself checks nothing; Qt uses QMouseEvent
// for the press, move and release types asked for here. A null event gives null, so callers need
// one test for both cases.
QMouseEvent* asMouseEvent(QEvent* event, QEvent::Type type)
{
    return event != nullptr && event->type() == type ? static_cast<QMouseEvent*>(event) : nullptr;
}

// Compares the one button that caused the event, which suits presses and releases only. A move has
// no causing button, so the drag branch tests the held set in buttons() instead.
bool isButton(const QMouseEvent* event, std::uint32_t button)
{
    return static_cast<std::uint32_t>(event->button()) == button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drag action
// ---------------------------------------------------------------------------------------------

MouseDragAction::MouseDragAction(MouseButtonBinding* binding, std::uint32_t priority)
    : InputAction(nullptr, priority, InputEventClass::SceneMouseButtons), binding(binding), button(binding->button)
{
}

// Turns a press, the moves while the button is held and the release into dragBegin, drag and
// dragEnd of the current tool. The tool's answer is returned as it is: false leaves the event to
// later actions, so at the default priorities a press that starts no drag can still reach the
// click action.
bool MouseDragAction::handleEvent(QEvent* event)
{
    MouseInputHost* host = binding->controller;
    if (event == nullptr || host == nullptr || !host->sceneMouseChannelOpen())
        return false;
    if (QMouseEvent* press = asMouseEvent(event, QEvent::MouseButtonPress); press != nullptr && isButton(press, button)) {
        // Dragging a GUI window edge or splitter never reaches a tool. Only presses are tested:
        // a release over a splitter must still end the drag it belongs to.
        if (host->guiCursorIsResize())
            return false;
        std::lock_guard hold(binding->mutex);
        // Set before the tool runs and whatever it answers, so that a setMouseTool call from
        // inside dragBegin is parked in pendingTool instead of deactivating the tool in the middle
        // of its own call.
        binding->pressed = 1;
        MouseTool* tool = binding->current();
        return tool != nullptr && tool->dragBegin(press);
    }
    // The held buttons are a bit set, so the test is a mask and not an equality. With left (1) and
    // right (2) both down the set is 3, and 3 & 2 is nonzero, so the right button's drag goes on
    // as well.
    if (QMouseEvent* moved = asMouseEvent(event, QEvent::MouseMove);
        moved != nullptr && (static_cast<std::uint32_t>(moved->buttons()) & button) != 0) {
        std::lock_guard hold(binding->mutex);
        MouseTool* tool = binding->current();
        return tool != nullptr && tool->drag(moved);
    }
    if (QMouseEvent* release = asMouseEvent(event, QEvent::MouseButtonRelease); release != nullptr && isButton(release, button)) {
        std::lock_guard hold(binding->mutex);
        binding->pressed = 0;
        MouseTool* tool = binding->current();
        const bool ended = tool != nullptr && tool->dragEnd(release);
        // A handled release goes no further along the action list, so the shared button sets and
        // the GUI are brought up to date here. When no drag was in progress none of this applies
        // and the release travels on.
        if (ended) {
            setButtonPressed(*binding, false);
            // The button may come up outside the viewport. At a pixel ratio of 2, a release at
            // (-5, 100) becomes (-10, 200) and is clamped to (0, 200) when the extent is at least
            // 200 high. The GUI gets this position before the release that belongs to it.
            const PixelPosition at = clampToViewportExtent(*host, cursorPixelPosition(release, host->devicePixelRatio()));
            host->guiMousePosition(at.x, at.y);
            MouseButtonIndex index;
            // The index is written only when the lookup succeeds, so the lookup must stay first in
            // the condition. Back and Forward have an index but are left out of the drag-ended set
            // and the GUI release.
            if (mouseButtonIndexOf(button, index) &&
                (index == MouseButtonIndex::Left || index == MouseButtonIndex::Right || index == MouseButtonIndex::Middle)) {
                host->addDragEndedButton(index);
                host->guiMouseButtonReleased(index);
            }
        }
        // Runs whether or not a drag ended, and only after dragEnd, so the old tool finishes its
        // drag before it is deactivated. The lock taken above is the one switchMouseTool requires.
        if (binding->pendingTool != 0)
            switchMouseTool(*binding, binding->pendingTool);
        return ended;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Click action
// ---------------------------------------------------------------------------------------------

MouseClickAction::MouseClickAction(MouseButtonBinding* binding, std::uint32_t priority)
    : InputAction(nullptr, priority, InputEventClass::SceneMouseButtons), binding(binding), button(binding->button)
{
}

// Sees only what earlier actions left unhandled. Moves are ignored, and a click is decided by the
// tool when the release arrives, not by any distance measured here.
bool MouseClickAction::handleEvent(QEvent* event)
{
    MouseInputHost* host = binding->controller;
    if (event == nullptr || host == nullptr || !host->sceneMouseChannelOpen())
        return false;
    if (QMouseEvent* press = asMouseEvent(event, QEvent::MouseButtonPress); press != nullptr && isButton(press, button)) {
        std::lock_guard hold(binding->mutex);
        // The drag action may already have set this for the same press; setting it again changes
        // nothing, and it keeps a binding that has only a click action correct.
        binding->pressed = 1;
        MouseTool* tool = binding->current();
        return tool != nullptr && tool->press(press);
    }
    if (QMouseEvent* release = asMouseEvent(event, QEvent::MouseButtonRelease); release != nullptr && isButton(release, button)) {
        std::lock_guard hold(binding->mutex);
        binding->pressed = 0;
        MouseTool* tool = binding->current();
        const bool handled = tool != nullptr && tool->click(release);
        // If a drag action of the same binding saw this release first, the waiting switch is
        // already done and pendingTool is 0. A binding without one relies on this call.
        if (binding->pendingTool != 0)
            switchMouseTool(*binding, binding->pendingTool);
        return handled;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Wheel action
// ---------------------------------------------------------------------------------------------

MouseWheelAction::MouseWheelAction(MouseInputHost* host, std::uint32_t priority)
    : InputAction(nullptr, priority, InputEventClass::SceneWheel), host(host)
{
}

// Turns a wheel event into one camera event for the hovered structure. The camera is not moved
// here: the event is enqueued and delivered at the end of the frame.
bool MouseWheelAction::handleEvent(QEvent* event)
{
    if (event == nullptr || host == nullptr || !host->sceneMouseChannelOpen() || event->type() != QEvent::Wheel ||
        !host->interactionEnabled(Interaction::WheelNavigation))
        return false;
    QWheelEvent* wheel = static_cast<QWheelEvent*>(event);
    const float step = wheel->modifiers().testFlag(Qt::ShiftModifier) ? 10.0f : 4.0f;
    // Only the weak pointer is handed on. The structure can still expire between this test and
    // delivery.
    const std::weak_ptr<Structure> structure = host->hoveredViewportStructure();
    if (structure.expired())
        return false;
    const QPoint turn = wheel->angleDelta();
    const RendererFeatureSet& features = host->rendererFeatures();
    // Only the sign of the turn counts, so deltas of 120 and 15 give the same step. The vertical
    // axis wins: a turn of (30, 120) moves the camera and its sideways part is dropped.
    if (turn.y() != 0) {
        const bool reverse = features.hasFeature(RendererFeature::ReverseDirection);
        // With reverse off, a turn of +120 compares false with true and moves forward, while -120
        // moves backward. With reverse on, both swap.
        if (reverse == (turn.y() > 0))
            host->enqueue(CameraMoveBackwardEvent{structure, kNullCameraEntity, step});
        else
            host->enqueue(CameraMoveForwardEvent{structure, kNullCameraEntity, step});
        wheel->accept();
        keepRouting();   // notches in a row zoom in one frame
        return true;
    }
    if (features.hasFeature(RendererFeature::HorizontalScrolling) && turn.x() != 0) {
        if (turn.x() < 0)
            host->enqueue(CameraPanRightEvent{structure, kNullCameraEntity, step});
        else
            host->enqueue(CameraPanLeftEvent{structure, kNullCameraEntity, step});
        wheel->accept();
        keepRouting();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Rotation tick
// ---------------------------------------------------------------------------------------------

SceneRotationAction::SceneRotationAction(MouseInputHost* host, std::uint32_t priority)
    : InputAction(nullptr, priority, InputEventClass::Timed), host(host)
{
}

// The parameter is unnamed because the tick passes a null event, which must not be dereferenced.
// The mouse channel is not consulted, so closing it does not stop this step.
bool SceneRotationAction::handleEvent(QEvent*)
{
    if (host == nullptr || !host->hasStructures())
        return false;
    host->forEachStructure([](const std::weak_ptr<Structure>& structure) { stepSceneRotation(structure); });
    return true;
}

}  // namespace Tolmerand::UI
