// Surface capabilities, format and present-mode choice, swapchain (re)creation, the resize check.
#include "vulkan/Swapchain.h"

#include <fmt/format.h>            // fmt::format
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/FrameRenderer.h"  // FrameRenderer::resizeTargets
#include "vulkan/FrameViews.h"     // FrameViews::resizeTargets
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::Vulkan {

// Derives the image count to request: three where the surface permits, fewer if its maximum is
// lower, but never below its minimum. With minimum 2 and maximum 0 the result is 3; with 2 and 2
// it is 2; with 5 and 8 it is 5.
void applyImageCounts(SurfaceState& surface, const VkSurfaceCapabilitiesKHR& c)
{
    // A zero minimum marks capabilities that were not filled in, so the counts from the last good
    // query stay.
    if (c.minImageCount == 0)
        return;
    surface.minImageCount = c.minImageCount;
    // Vulkan reports a maximum of 0 for "no limit"; 4 is stored in its place.
    surface.maxImageCount = c.maxImageCount == 0 ? 4 : c.maxImageCount;
    const uint32_t wanted = (c.maxImageCount >= 1 && c.maxImageCount <= 3) ? c.maxImageCount : 3;
    surface.imageCount = std::max(surface.minImageCount, wanted);
}

void querySurfaceCapabilities(VulkanContext& context, VkPhysicalDevice physicalDevice)
{
    SurfaceState& surface = context.surface;
    // Cleared first, so that a failing call that writes nothing leaves minImageCount 0 and
    // applyImageCounts changes nothing.
    surface.capabilities = {};
    const VkResult r = context.instance->vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, surface.handle,
                                                                                 &surface.capabilities);
    if (r != VK_SUCCESS)
        appendVulkanMessage(*context.instance,
                            fmt::format("vkGetPhysicalDeviceSurfaceCapabilitiesKHR failed and returned {:s}.", vkResultName(r)));
    applyImageCounts(surface, surface.capabilities);
}

// Converts logical window units to pixels, cutting off the fraction: 1001 at a ratio of 1.5 gives
// 1501.5 and so 1501.
VkExtent2D windowPixelExtent(int width, int height, double devicePixelRatio)
{
    return {static_cast<uint32_t>(static_cast<double>(width) * devicePixelRatio),
            static_cast<uint32_t>(static_cast<double>(height) * devicePixelRatio)};
}

void refreshSurfaceCapabilities(VulkanContext& context)
{
    SurfaceState& surface = context.surface;
    // Without a surface the error is recorded, and the previous capabilities and extent stay as
    // they were.
    if (surface.handle == VK_NULL_HANDLE) {
        appendVulkanMessage(*context.instance, "Surface handle is VK_NULL_HANDLE!");
        return;
    }
    querySurfaceCapabilities(context, context.physicalDevice->handle);
    VkExtent2D& current = surface.capabilities.currentExtent;
    // Vulkan uses 0xFFFFFFFF when the swapchain decides the surface size, so the window's pixel
    // size is taken instead. Because current is a reference, the stored capabilities are rewritten
    // too, and handleWindowResize later compares real sizes rather than the marker.
    if (current.width == 0xFFFFFFFFu || current.height == 0xFFFFFFFFu) {
        current = context.window != nullptr
            ? windowPixelExtent(context.window->geometry().width(), context.window->geometry().height(),
                                context.window->pixelRatioTracker.devicePixelRatio)
            : VkExtent2D{1600, 900};
    }
    surface.extent = current;
}

bool chooseSurfaceFormat(SurfaceState& surface)
{
    // The candidates form the outer loop, so the BGRA format wins even if the surface lists RGBA
    // first. Both must come with the sRGB non-linear colour space.
    for (VkFormat candidate : {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM}) {
        for (const VkSurfaceFormatKHR& f : surface.formats) {
            if (f.format == candidate && f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
                surface.format = f.format;
                surface.colorSpace = f.colorSpace;
                return true;
            }
        }
    }
    // Neither preferred pair: the first offered one, since a zero format cannot make a swapchain.
    if (surface.formats.empty() || surface.formats.front().format == VK_FORMAT_UNDEFINED)
        return false;
    surface.format = surface.formats.front().format;
    surface.colorSpace = surface.formats.front().colorSpace;
    return true;
}

// Prefers relaxed FIFO, which lets a late frame appear without waiting for the next vertical
// blank, then plain FIFO. If neither is in the list, presentMode keeps its former value.
void choosePresentMode(SurfaceState& surface)
{
    for (VkPresentModeKHR mode : {VK_PRESENT_MODE_FIFO_RELAXED_KHR, VK_PRESENT_MODE_FIFO_KHR}) {
        for (VkPresentModeKHR offered : surface.presentModes) {
            if (offered == mode) {
                surface.presentMode = mode;
                return;
            }
        }
    }
}

namespace {

void destroyViews(VulkanContext& context, std::vector<VkImageView>& views)
{
    // Null entries are normal after a partial creation: if the second of three views fails, the
    // first is valid and the other two are still null.
    for (VkImageView view : views)
        if (view != VK_NULL_HANDLE)
            context.functions->vkDestroyImageView(context.device, view, nullptr);
    views.clear();
}

// After a failed creation: the old swapchain is retired whatever happened, so it and
// everything made from it go now, and the next creation starts without an old swapchain.
void dropAfterFailure(VulkanContext& context, VkSwapchainKHR created)
{
    SwapchainState& s = context.swapchain;
    // The views and swapchains may belong to frames still in flight, so the wait comes before the
    // first destruction.
    deviceWaitIdle(context);
    destroyViews(context, s.views);
    destroyViews(context, s.oldViews);
    if (s.retired != VK_NULL_HANDLE)
        context.deviceFunctions.vkDestroySwapchainKHR(context.device, s.retired, nullptr);
    // Null when vkCreateSwapchainKHR itself failed; in later failures it is the new swapchain,
    // which s.handle also names, so s.handle needs no destruction of its own.
    if (created != VK_NULL_HANDLE && created != s.retired)
        context.deviceFunctions.vkDestroySwapchainKHR(context.device, created, nullptr);
    s.handle = VK_NULL_HANDLE;
    s.retired = VK_NULL_HANDLE;
    s.images.clear();
    s.oldImages.clear();
}

} // namespace

// Builds a swapchain from the surface state chosen beforehand, replacing the current one if there
// is one. The old images and views are kept aside until all new views exist, so that a failure at
// any step can hand both generations to dropAfterFailure. Only after that are the old views and
// the old swapchain destroyed.
bool createSwapchain(VulkanContext& context)
{
    SurfaceState& surface = context.surface;
    SwapchainState& s = context.swapchain;
    if (context.device == VK_NULL_HANDLE || surface.handle == VK_NULL_HANDLE)
        return false;
    VkSwapchainCreateInfoKHR& info = s.createInfo;
    info = {};
    info.sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR;
    info.surface = surface.handle;
    info.minImageCount = surface.imageCount;
    info.imageFormat = surface.format;
    info.imageColorSpace = surface.colorSpace;
    info.imageExtent = surface.extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    info.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    info.presentMode = surface.presentMode;
    info.clipped = VK_TRUE;
    // Null for the first creation; later it is the swapchain still in use, because each successful
    // run stores its own handle in s.retired.
    info.oldSwapchain = s.retired;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    VkResult r = context.deviceFunctions.vkCreateSwapchainKHR(context.device, &info, nullptr, &created);
    if (r != VK_SUCCESS) {
        appendVulkanMessage(*context.instance, fmt::format("vkCreateSwapchainKHR failed and returned {:s}.", vkResultName(r)));
        dropAfterFailure(context, VK_NULL_HANDLE);
        return false;
    }
    s.handle = created;
    // From here s.views holds only new views and s.oldViews the previous ones, so neither set is
    // lost or destroyed twice.
    s.oldImages = s.images;
    s.oldViews = s.views;
    s.views.clear();
    uint32_t count = 0;
    // The first call asks only for the count and the second fills the array; the final resize
    // follows the number actually written. That count, not the requested minimum, sizes the views
    // and frame slots.
    r = context.deviceFunctions.vkGetSwapchainImagesKHR(context.device, created, &count, nullptr);
    if (r == VK_SUCCESS) {
        s.images.assign(count, VK_NULL_HANDLE);
        r = context.deviceFunctions.vkGetSwapchainImagesKHR(context.device, created, &count, s.images.data());
        s.images.resize(count);
    }
    if (r != VK_SUCCESS) {
        appendVulkanMessage(*context.instance, fmt::format("vkGetSwapchainImagesKHR failed and returned {:s}.", vkResultName(r)));
        dropAfterFailure(context, created);
        return false;
    }
    // Filled with nulls before the loop, so that cleanup after a failure halfway can tell created
    // views from missing ones.
    s.views.assign(count, VK_NULL_HANDLE);
    for (uint32_t i = 0; i < count; ++i) {
        VkImageViewCreateInfo view{};
        view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
        view.image = s.images[i];
        view.viewType = VK_IMAGE_VIEW_TYPE_2D;
        view.format = info.imageFormat;
        view.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                           VK_COMPONENT_SWIZZLE_IDENTITY};
        // The colour aspect of mip level 0 and array layer 0, one of each, matching
        // imageArrayLayers above.
        view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        r = context.functions->vkCreateImageView(context.device, &view, nullptr, &s.views[i]);
        if (r != VK_SUCCESS) {
            s.views[i] = VK_NULL_HANDLE;
            appendVulkanMessage(*context.instance, fmt::format("vkCreateImageView failed and returned {:s}.", vkResultName(r)));
            dropAfterFailure(context, created);
            return false;
        }
    }
    destroyViews(context, s.oldViews);
    s.oldImages.clear();
    // At this point s.retired still names the previous swapchain. Its views are already gone, and
    // the wait precedes the destruction of the swapchain itself.
    if (s.retired != VK_NULL_HANDLE) {
        deviceWaitIdle(context);
        context.deviceFunctions.vkDestroySwapchainKHR(context.device, s.retired, nullptr);
    }
    s.presentId = 0;
    s.imageIndex = 0;
    s.suboptimalCount = 0;
    // The live swapchain is entered here in advance as the old one for the next creation. Until
    // then s.handle and s.retired are equal, which destroySwapchain must take into account.
    s.retired = s.handle;
    // The per-image slots follow the real image count (a surface may insist on more than four).
    if (!resizeFrameSlots(context, count)) {
        // Unlike the failures above, this return leaves the new swapchain and its views in place.
        qCWarning(logCategoryVulkan(), "Cannot create frame resources for %u swapchain images!", count);
        return false;
    }
    return true;
}

void destroySwapchain(VulkanContext& context)
{
    SwapchainState& s = context.swapchain;
    deviceWaitIdle(context);
    if (context.device != VK_NULL_HANDLE) {
        destroyViews(context, s.views);
        destroyViews(context, s.oldViews);
        if (s.handle != VK_NULL_HANDLE)
            context.deviceFunctions.vkDestroySwapchainKHR(context.device, s.handle, nullptr);
        // After a successful creation both fields hold the same handle, so the comparison prevents
        // a double destruction.
        if (s.retired != VK_NULL_HANDLE && s.retired != s.handle)
            context.deviceFunctions.vkDestroySwapchainKHR(context.device, s.retired, nullptr);
    }
    s.handle = VK_NULL_HANDLE;
    s.retired = VK_NULL_HANDLE; // never pass a destroyed swapchain as the old one
    s.images.clear();
    s.presentId = 0;
    s.imageIndex = 0;
    s.suboptimalCount = 0;
}

void renderTargetExtent(RenderTargetSize& size, uint32_t width, uint32_t height)
{
    // Exceeding either limit is enough to use the exact window size for both dimensions: an
    // adaptive 5120 × 1440 stays 5120 × 1440, while 1920 × 1080 becomes 3840 × 2160.
    if (!size.adaptive || width > 3840 || height > 2160) {
        size.width = width;
        size.height = height;
        return;
    }
    // One allocation of 3840 × 2160 serves every window up to that size; a larger stored extent
    // is kept only when the window is exactly at the limit (it never drops below the window).
    size.width = (width == 3840 && size.width > 3840) ? size.width : 3840;
    size.height = (height == 2160 && size.height > 2160) ? size.height : 2160;
}

void handleWindowResize(VulkanContext& context)
{
    // Copied by value, because the refresh overwrites the stored extent.
    const VkExtent2D before = context.surface.capabilities.currentExtent;
    refreshSurfaceCapabilities(context);
    const VkExtent2D now = context.surface.capabilities.currentExtent;
    // An unchanged size ends the check only if no recreation is forced and a swapchain exists.
    // dropAfterFailure leaves the handle null, so a later call tries again even at the same size.
    if (now.width == before.width && now.height == before.height && context.forceSwapchainRecreation == 0
        && context.swapchain.handle != VK_NULL_HANDLE) {
        context.resizePending = 0;
        return;
    }
    if (now.width == 0 || now.height == 0)
        return; // minimised: checked again next frame
    // createSwapchain destroys the old image views before its own wait, so the queue must have
    // finished with them here.
    queueWaitIdle(context);
    renderTargetExtent(context.renderTargetSize, now.width, now.height);
    if (!createSwapchain(context))
        qCWarning(logCategoryVulkan(), "Cannot recreate swapchain!");
    // Both target resizes run even when the swapchain could not be recreated, since the new extent
    // has already been stored.
    if (context.views != nullptr)
        context.views->resizeTargets();
    if (context.sceneRenderer != nullptr)
        context.sceneRenderer->resizeTargets();
    context.resizePending = 0;
    context.forceSwapchainRecreation = 0;
    queueWaitIdle(context);
}

} // namespace Tolmerand::Vulkan
