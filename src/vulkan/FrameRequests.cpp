/*
 * Turns requests into flags in the context, which a later frame acts on; no device or swapchain
 * object is touched here.
 */
#include "vulkan/FrameRequests.h"

#include <algorithm>  // std::find

#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

void requestRedraw(VulkanContext& context)
{
    // Without a device and a swapchain there is nothing to resize, and the request is dropped.
    if (context.physicalDevice != nullptr && context.physicalDevice->handle != VK_NULL_HANDLE
        && context.swapchain.handle != VK_NULL_HANDLE)
        context.resizePending = 1;
}

void requestSwapchainRecreation(VulkanContext& context)
{
    context.forceSwapchainRecreation = 1;
    context.resizePending = 1;
}

void requestPresentMode(VulkanContext& context, VkPresentModeKHR mode)
{
    // A mode the surface does not offer leaves the present mode as it was; the swapchain is still
    // re-created.
    const auto& offered = context.surface.presentModes;
    if (std::find(offered.begin(), offered.end(), mode) != offered.end())
        context.surface.presentMode = mode;
    requestSwapchainRecreation(context);
}

void requestRendererRecreation(VulkanContext& context) { context.recreateRendererRequested = 1; }

void requestQuit(VulkanContext& context) { context.quitRequested = 1; }

} // namespace Tolmerand::Vulkan
