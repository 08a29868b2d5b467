// Ends the renderer of one pass in an order that never destroys what the GPU or another thread
// may still use, saving the window placement, settings and the pipeline cache first.
#pragma once

namespace Tolmerand::Vulkan {

struct VulkanContext;

// Idempotent: returns at once in state TearingDown.
void shutdownRenderer(VulkanContext& context);

} // namespace Tolmerand::Vulkan
