// A mouse button bound to a table of mouse tools with one current tool; switches requested while
// the button is held wait for its release.
#pragma once

#include <cstdint>       // ids and the Qt button bit
#include <memory>        // the owned tools
#include <mutex>         // std::recursive_mutex

#include "ui/viewport/MouseTool.h"   // MouseTool, MouseInputHost, MouseButtonIndex

namespace Tolmerand::UI {

class MouseButtonBinding {
public:
    static constexpr std::uint32_t kToolSlots = 16;

    // Recursive: code inside a tool operation may lock the binding again.
    std::recursive_mutex mutex;
    MouseInputHost* controller = nullptr;
    std::uint32_t button = 0;   // Qt::MouseButton bit
    std::unique_ptr<MouseTool> tools[kToolSlots];
    std::uint32_t currentTool = 0;
    std::uint32_t pendingTool = 0;   // 0: none
    std::uint8_t pressed = 0;

    // The current tool; null when its slot is empty. The caller holds the mutex.
    MouseTool* current() const { return currentTool < kToolSlots ? tools[currentTool].get() : nullptr; }
    // Installs a tool in the slot of its id (ids ≥ 16 are refused: they have no slot).
    void installTool(std::unique_ptr<MouseTool> tool);
};

// Clears the binding, stores the controller and the button, installs NullMouseTool as tool 0.
void initMouseButtonBinding(MouseButtonBinding& binding, MouseInputHost* controller, std::uint32_t qtButton);
// The one way to change a binding's tool. While the button is held the switch waits (a later
// request replaces an earlier one; 0 cancels). Ids ≥ 16 are ignored: they have no slot.
void setMouseTool(MouseButtonBinding& binding, std::uint32_t id);
// Deactivates the current tool, makes `id` current, activates it; the caller holds the mutex.
void switchMouseTool(MouseButtonBinding& binding, std::uint32_t id);
// Adds or removes the binding's MouseButtonIndex in the controller's pressed buttons.
void setButtonPressed(MouseButtonBinding& binding, bool pressed);
// The MouseButtonIndex of a Qt button bit; false for any other button.
bool mouseButtonIndexOf(std::uint32_t qtButton, MouseButtonIndex& index);

}  // namespace Tolmerand::UI
