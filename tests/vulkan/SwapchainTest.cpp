/*
 * Checks the choices that shape a swapchain: image counts, render target size, window extent,
 * surface format and present mode. The functions under test write their results into plain
 * structs, so no window, instance or device is needed. The last test goes one level up and calls
 * the request functions on a bare context, looking at the flags they raise.
 */
#include <gtest/gtest.h>

#include "vulkan/Swapchain.h"

namespace Vk = Tolmerand::Vulkan;

TEST(Swapchain, ImageCountsWithinTheSurfaceLimits)
{
    struct Case {
        uint32_t min, max, imageCount, maxImageCount;
    };
    // A maximum of 0 is Vulkan's way of saying that the surface sets no upper limit. The image
    // count is 3 moved into the limits: {2, 2} gives 2 and {4, 8} gives 4. Without a limit
    // maxImageCount is 4, also in the last row, where the minimum lifts imageCount to 5.
    const Case cases[] = {{2, 0, 3, 4}, {2, 2, 2, 2}, {4, 8, 4, 8}, {1, 3, 3, 3}, {5, 0, 5, 4}};
    for (const Case& k : cases) {
        Vk::SurfaceState surface;
        VkSurfaceCapabilitiesKHR c{};
        c.minImageCount = k.min;
        c.maxImageCount = k.max;
        Vk::applyImageCounts(surface, c);
        EXPECT_EQ(surface.imageCount, k.imageCount) << k.min << "/" << k.max;
        EXPECT_EQ(surface.maxImageCount, k.maxImageCount) << k.min << "/" << k.max;
    }
}

TEST(Swapchain, RenderTargetExtentIsAdaptive)
{
    struct Case {
        bool adaptive;
        uint32_t width, height, expectedWidth, expectedHeight;
    };
    // An adaptive target stays at 3840x2160 while the window fits inside it. At 3841x1000 the
    // width alone is too large, and then both sides follow the window, so the height drops to
    // 1000.
    const Case cases[] = {{true, 1280, 720, 3840, 2160}, {true, 2560, 1440, 3840, 2160}, {true, 3841, 1000, 3841, 1000},
                          {false, 1280, 720, 1280, 720}, {true, 3840, 2160, 3840, 2160}};
    for (const Case& k : cases) {
        Vk::RenderTargetSize size;
        size.adaptive = k.adaptive;
        Vk::renderTargetExtent(size, k.width, k.height);
        EXPECT_EQ(size.width, k.expectedWidth) << k.width << "x" << k.height;
        EXPECT_EQ(size.height, k.expectedHeight) << k.width << "x" << k.height;
    }
}

TEST(Swapchain, WindowExtentAndFormatChoice)
{
    const VkExtent2D extent = Vk::windowPixelExtent(1000, 700, 1.5);
    EXPECT_EQ(extent.width, 1500u);
    EXPECT_EQ(extent.height, 1050u);

    Vk::SurfaceState rgba;
    // The preferred B8G8R8A8 is not offered at all, so the single entry is taken.
    rgba.formats = {{VK_FORMAT_R8G8B8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR}};
    ASSERT_TRUE(Vk::chooseSurfaceFormat(rgba));
    EXPECT_EQ(rgba.format, VK_FORMAT_R8G8B8A8_UNORM);

    // B8G8R8A8 only in another colour space is not the preferred pair: the first offered is taken.
    Vk::SurfaceState other;
    other.formats = {{VK_FORMAT_A2B10G10R10_UNORM_PACK32, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
                     {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT}};
    ASSERT_TRUE(Vk::chooseSurfaceFormat(other));
    EXPECT_EQ(other.format, VK_FORMAT_A2B10G10R10_UNORM_PACK32);

    Vk::SurfaceState none;
    // With no formats there is nothing to fall back on, and the false result is how a caller
    // learns of it.
    EXPECT_FALSE(Vk::chooseSurfaceFormat(none));

    Vk::SurfaceState modes;
    modes.presentModes = {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_FIFO_KHR};
    Vk::choosePresentMode(modes);
    EXPECT_EQ(modes.presentMode, VK_PRESENT_MODE_FIFO_KHR);
    // Relaxed FIFO is appended last and still wins, while mailbox in first place was passed over:
    // the kind of mode decides, not its position.
    modes.presentModes.push_back(VK_PRESENT_MODE_FIFO_RELAXED_KHR);
    Vk::choosePresentMode(modes);
    EXPECT_EQ(modes.presentMode, VK_PRESENT_MODE_FIFO_RELAXED_KHR);
}

#include "vulkan/FrameRequests.h"
#include "vulkan/VulkanContext.h"

TEST(FrameRequests, PresentModeOnlyWhenOffered)
{
    Vk::VulkanContext c;
    c.surface.presentModes = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR};
    c.surface.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    // Immediate mode is not in the offered list, so the mode stays FIFO, but the request for a new
    // swapchain is raised all the same.
    Vk::requestPresentMode(c, VK_PRESENT_MODE_IMMEDIATE_KHR);
    EXPECT_EQ(c.surface.presentMode, VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(c.forceSwapchainRecreation.load(), 1);
    Vk::requestPresentMode(c, VK_PRESENT_MODE_MAILBOX_KHR);
    EXPECT_EQ(c.surface.presentMode, VK_PRESENT_MODE_MAILBOX_KHR);
    // Cleared so that the check below sees what requestRedraw does and nothing earlier.
    c.resizePending = 0;
    Vk::requestRedraw(c); // no device and no swapchain: nothing to check
    EXPECT_EQ(c.resizePending.load(), 0);
}
