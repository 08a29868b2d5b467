// The pass that draws the UI into the acquired swapchain image and readies it for presentation.
#pragma once
#include <vulkan/vulkan_core.h>  // Vulkan handles

namespace Tolmerand::UI {

struct UiBackend;

// Clears the image to opaque black, draws the UI draw data, transitions to PRESENT_SRC.
void recordUiPass(UiBackend& backend, VkCommandBuffer commandBuffer, VkImage image, VkImageView view);

} // namespace Tolmerand::UI
