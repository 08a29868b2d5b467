// The window's surface, its swapchain with images and views, and the render-target extent.
#pragma once
#include <cstdint>               // uint32_t, uint64_t
#include <vector>                // std::vector
#include <vulkan/vulkan_core.h>  // Vulkan types

namespace Tolmerand::Vulkan {

struct VulkanContext;

struct SurfaceState {
    VulkanContext* context = nullptr;
    VkSurfaceKHR handle = VK_NULL_HANDLE;
    VkSurfaceCapabilitiesKHR capabilities{};
    std::vector<VkSurfaceFormatKHR> formats;
    std::vector<VkPresentModeKHR> presentModes;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkColorSpaceKHR colorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    VkPresentModeKHR presentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkExtent2D extent{0, 0};
    uint32_t minImageCount = 0;
    uint32_t imageCount = 0;
    uint32_t maxImageCount = 0;
};

struct SwapchainState {
    VulkanContext* context = nullptr;
    VkSwapchainKHR handle = VK_NULL_HANDLE;
    VkSwapchainKHR retired = VK_NULL_HANDLE; // the old swapchain of the next creation
    uint32_t imageIndex = 0;
    uint32_t suboptimalCount = 0;
    uint64_t presentId = 0;
    VkSwapchainCreateInfoKHR createInfo{};
    std::vector<VkImage> images;
    std::vector<VkImageView> views;
    std::vector<VkImage> oldImages;
    std::vector<VkImageView> oldViews;
};

struct RenderTargetSize {
    VulkanContext* context = nullptr;
    uint32_t width = 1920;
    uint32_t height = 1080;
    bool adaptive = true;
};

// Reads the capabilities and the image counts (three images within the surface's limits).
void querySurfaceCapabilities(VulkanContext& context, VkPhysicalDevice physicalDevice);
// The image counts from a capability record (separated for tests).
void applyImageCounts(SurfaceState& surface, const VkSurfaceCapabilitiesKHR& capabilities);
void refreshSurfaceCapabilities(VulkanContext& context);
// The extent when the surface leaves it to the swapchain: the window's pixel size.
VkExtent2D windowPixelExtent(int width, int height, double devicePixelRatio);
// The first of B8G8R8A8/R8G8B8A8 UNORM in sRGB-nonlinear; else the first offered; false when none.
bool chooseSurfaceFormat(SurfaceState& surface);
void choosePresentMode(SurfaceState& surface);
[[nodiscard]] bool createSwapchain(VulkanContext& context);
void destroySwapchain(VulkanContext& context);
void handleWindowResize(VulkanContext& context);
void renderTargetExtent(RenderTargetSize& size, uint32_t width, uint32_t height);

} // namespace Tolmerand::Vulkan
