/*
 * Holds the tool table of one mouse button and decides when its current tool may change.
 * Initialising clears the binding, so tools are installed after it, each in the slot of its id. A
 * switch requested during a press is parked in pendingTool, and the release handling of the mouse
 * actions carries it out through switchMouseTool.
 */
#include "ui/viewport/MouseButtonBinding.h"

namespace Tolmerand::UI {

void MouseButtonBinding::installTool(std::unique_ptr<MouseTool> tool)
{
    if (!tool || tool->toolId >= kToolSlots)
        return;
    std::lock_guard hold(mutex);
    const std::uint32_t slot = tool->toolId;
    // Destroys any tool that was in this slot, without calling its deactivate.
    tools[slot] = std::move(tool);
}

void initMouseButtonBinding(MouseButtonBinding& binding, MouseInputHost* controller, std::uint32_t qtButton)
{
    std::lock_guard hold(binding.mutex);
    for (std::unique_ptr<MouseTool>& tool : binding.tools)
        tool.reset();
    binding.currentTool = binding.pendingTool = 0;
    binding.pressed = 0;
    binding.controller = controller;
    binding.button = qtButton;
    binding.tools[0] = std::make_unique<NullMouseTool>();
}

void setMouseTool(MouseButtonBinding& binding, std::uint32_t id)
{
    if (id >= MouseButtonBinding::kToolSlots)
        return;
    std::lock_guard hold(binding.mutex);
    if (binding.pressed != 0)
        binding.pendingTool = id;
    else
        switchMouseTool(binding, id);
}

void switchMouseTool(MouseButtonBinding& binding, std::uint32_t id)
{
    if (id >= MouseButtonBinding::kToolSlots)
        return;
    // Each tool is told the incoming id. Choosing the tool that is already current still
    // deactivates and reactivates it. An empty slot is skipped on either side, leaving the binding
    // without a current tool.
    if (MouseTool* old = binding.current())
        old->deactivate(id);
    binding.currentTool = id;
    binding.pendingTool = 0;
    if (MouseTool* now = binding.current())
        now->activate(id);
}

bool mouseButtonIndexOf(std::uint32_t qtButton, MouseButtonIndex& index)
{
    // The bits do not follow left, middle, right: 2 is the right button and 4 the middle one. On
    // false the index is left unwritten.
    switch (qtButton) {
    case 1: index = MouseButtonIndex::Left; return true;
    case 4: index = MouseButtonIndex::Middle; return true;
    case 2: index = MouseButtonIndex::Right; return true;
    case 16: index = MouseButtonIndex::Forward; return true;
    case 8: index = MouseButtonIndex::Back; return true;
    default: return false;
    }
}

void setButtonPressed(MouseButtonBinding& binding, bool pressed)
{
    MouseButtonIndex index;
    if (binding.controller != nullptr && mouseButtonIndexOf(binding.button, index))
        binding.controller->setButtonIndexPressed(index, pressed);
}

}  // namespace Tolmerand::UI
