// What the listeners of the renderer's request events do to the context (their events belong
// to the dispatcher's owner; these keep the flag logic in one place).
#pragma once
#include <vulkan/vulkan_core.h>  // VkPresentModeKHR

namespace Tolmerand::Vulkan {

struct VulkanContext;

// RequestRedrawEvent: a resize check in the next frame, when a device and a swapchain exist.
void requestRedraw(VulkanContext& context);
// RecreateSwapchainEvent: the next resize check re-creates the swapchain.
void requestSwapchainRecreation(VulkanContext& context);
// SetPresentModeEvent: takes `mode` when the surface offers it, then re-creates the swapchain.
void requestPresentMode(VulkanContext& context, VkPresentModeKHR mode);
// RecreateRendererEvent.
void requestRendererRecreation(VulkanContext& context);
// QuitEvent: the window ends the event loop after the current frame.
void requestQuit(VulkanContext& context);

} // namespace Tolmerand::Vulkan
