// The GUI's key input action (class GuiKeyboard, priority 40): hands modifiers, keys and typed
// text to the GUI's input queue and stops the event while the GUI wants keyboard or text input.
#pragma once
#include <Qt>                           // Qt::Key
#include "imgui_ext/InputQueue.h"    // ImGuiExt::Key
#include "ui/viewport/InputAction.h"    // InputAction

namespace Tolmerand::UI {

class ImGuiKeyInputAction final : public InputAction {
public:
    ImGuiKeyInputAction(InputController* controller, std::uint32_t priority)
        : InputAction(controller, priority, InputEventClass::GuiKeyboard)
    {
    }
    // Key press and release: the four modifiers, the mapped key, a press's text; handled (and
    // accepted) when the GUI currently wants keyboard or text input.
    bool handleEvent(QEvent* event) override;
};

// The GUI key of a Qt key; Key::None for keys the GUI is not told of (the backquote among them:
// only the tilde key gives the grave accent, and the main keyboard's plus gives keypad add).
ImGuiExt::Key guiKeyForQtKey(int qtKey);

} // namespace Tolmerand::UI
