// The abstract input action of the viewport's routing list, with the event classes, input
// channels and mouse-button indices the routing and the actions share.
// Layering: ui/viewport/ may use ui/, render/ and what they use.
#pragma once
#include <cstdint>  // uint8_t, uint32_t

class QEvent;

namespace Tolmerand::UI {

class InputController;

// Which events an action is offered (see routeInputEvent).
enum class InputEventClass : std::uint8_t {
    Keyboard = 1,          // key press and release, like SceneKeyboard (no action uses it)
    SceneKeyboard = 2,     // key press and release, while channel SceneKeyInput is open
    SceneMouseButtons = 3, // mouse press, release, double click, move and wheel (SceneMouseInput)
    SceneWheel = 4,        // the same events as SceneMouseButtons
    GuiKeyboard = 5,       // key press and release, while channel GuiKeyInput is open
    GuiMouse = 6,          // the mouse events, while channel GuiMouseInput is open
    Timed = 7,             // only the 16 ms tick, with a null event
};

// Ids of the controller's input-channel set.
enum class InputChannel : std::uint8_t {
    SceneKeyInput = 0,   // classes Keyboard and SceneKeyboard
    GuiKeyInput = 1,     // class GuiKeyboard
    SceneMouseInput = 2, // classes SceneMouseButtons and SceneWheel
    GuiMouseInput = 3,   // class GuiMouse
};

// Key of the controller's button sets and map; Qt buttons without an index are never recorded.
enum class MouseButtonIndex : std::uint8_t { Left = 0, Middle = 1, Right = 2, Forward = 3, Back = 4 };

// Ids of the controller's enabled-interaction set.
enum class Interaction : std::uint8_t { CameraDrag = 0, FocusClick = 1, WheelNavigation = 2 };

class InputAction {
public:
    InputAction(InputController* controller, std::uint32_t priority, InputEventClass eventClass)
        : controller(controller), priority(priority), eventClass(eventClass)
    {
    }
    virtual ~InputAction() = default;
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    // True when the action handled the event: routing stops and the window reports it handled.
    // `event` is null for Timed actions and never null otherwise. Runs inside the routing pass,
    // so it must neither route another event nor add an action.
    virtual bool handleEvent(QEvent* event) = 0;
    // The event being handled leaves the way of the next as it was: the routing pass goes on in
    // this frame (InputController::noteEventKeepsRouting); nothing without a controller.
    void keepRouting();

    InputController* controller = nullptr; // the owning controller (not owned)
    std::uint32_t priority = 0;            // lower values are offered events first; unique
    InputEventClass eventClass = InputEventClass::Timed;
    std::uint8_t enabled = 1;              // disabled actions are skipped by both passes
};

} // namespace Tolmerand::UI
