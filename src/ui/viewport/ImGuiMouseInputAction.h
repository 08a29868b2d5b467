// The GUI's mouse input action (class GuiMouse, priority 30): hands the cursor, the left, right
// and middle buttons and the wheel to the GUI's input queue, and stops the event when the GUI
// wants the mouse; otherwise a move also becomes the focused render view's hover cursor.
#pragma once
#include "ui/viewport/InputAction.h"  // InputAction

namespace Tolmerand::UI {

class ImGuiMouseInputAction final : public InputAction {
public:
    ImGuiMouseInputAction(InputController* controller, std::uint32_t priority)
        : InputAction(controller, priority, InputEventClass::GuiMouse)
    {
    }
    // Press, release and wheel: handled (and accepted) when the frame's copy of the GUI's
    // WantCaptureMouse is set; a move likewise, else it moves the hover cursor and is not
    // handled. A double click and anything else: not handled.
    bool handleEvent(QEvent* event) override;
};

} // namespace Tolmerand::UI
