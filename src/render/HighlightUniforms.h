// The highlight block: how every shader marks selected, hovered and inspected objects and
// whether it draws the crosshair. Snapshotted from eight "Selection & Helper" settings and the
// clock, and written into the GPU copy inside the scene command buffer once per recorded frame.
#pragma once
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

namespace Tolmerand::Vulkan {

class HighlightUniformBuffer;
class SceneRenderer;

// Bits of the block's switches word (offset 84).
enum HighlightSwitch : unsigned {
    kHighlightSelections = 1u << 0,  // "Selections.Show"
    kHighlightHover = 1u << 1,       // "Renderer.ShowHoverEffect"
    kHighlightCrosshair = 1u << 2,   // "Renderer.ShowCrosshair"
};

// Refreshes the 88-byte image from the settings and the clock (seconds since program start × 4,
// which it answers); with markDirty the buffer's dirty flag is raised too.
float snapshotHighlightSettings(HighlightUniformBuffer& block, bool markDirty);
// Records barrier, fresh snapshot, vkCmdUpdateBuffer of the 88 bytes, barrier.
void updateHighlightUniforms(SceneRenderer& renderer, VkCommandBuffer commandBuffer);
// The listener's synchronisation: create the buffer when missing, write it when dirty.
bool syncHighlightBlock(HighlightUniformBuffer& block);

} // namespace Tolmerand::Vulkan
