/*
 * Brings a device up on the software driver and checks what the context then holds: capability
 * numbers, extensions, surface, swapchain and loaded functions. Each test that needs a device
 * builds its own VulkanTestHost, optionally with changed settings, and must see bringUp() succeed
 * before it reads the context. The validation message count lives outside the hosts and is shared
 * by the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "VulkanTestHost.h"
#include "vulkan/DeviceBringUp.h"

#include <QVulkanDeviceFunctions>

namespace Vk = Tolmerand::Vulkan;
using QuorvinTest::VulkanTestHost;

namespace {

// A set makes the comparison independent of the order in which capabilities were added.
std::set<int> capabilitySet(const Vk::VulkanContext& context)
{
    return std::set<int>(context.capabilities.values.begin(), context.capabilities.values.end());
}

} // namespace

TEST(DeviceBringUp, LavapipeCapabilitiesExtensionsAndSurface)
{
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp()) << Vk::formatDeviceReport(host.gpu, "");
    const Vk::VulkanContext& c = host.context;
    EXPECT_EQ(Vk::rendererState(c), Vk::RendererState::Ready);
    // lavapipe offers 4× MSAA for colour and depth but not for integer colour targets (the
    // object-id image), so no multisample capability is set; 35 with threaded recording, 36
    // with the validation layer.
    EXPECT_EQ(capabilitySet(c), (std::set<int>{0, 1, 2, 3, 8, 10, 11, 22, 29, 30, 31, 32, 33, 34, 35, 36, 38}));
    std::vector<std::string> extensions(c.deviceExtensions.begin(), c.deviceExtensions.end());
    // The whole list is compared, so one extension more or less fails, as does another order.
    EXPECT_EQ(extensions, (std::vector<std::string>{"VK_EXT_index_type_uint8", "VK_KHR_push_descriptor", "VK_KHR_swapchain"}));
    EXPECT_EQ(c.surface.format, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(c.surface.colorSpace, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR);
    EXPECT_EQ(c.surface.presentMode, VK_PRESENT_MODE_FIFO_RELAXED_KHR);
    EXPECT_EQ(c.swapchain.images.size(), 3u);
    EXPECT_GE(c.frameSlots.count(), 4u);
    EXPECT_NE(c.deviceFunctions.vkQueueSubmit2, nullptr);
    EXPECT_NE(c.deviceFunctions.vkCmdPushDescriptorSetKHR, nullptr);
    // Null matches the list above: VK_KHR_present_wait, which supplies this function, is not
    // enabled.
    EXPECT_EQ(c.deviceFunctions.vkWaitForPresentKHR, nullptr);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}

TEST(DeviceBringUp, SettingsChangeCapabilities)
{
    Vk::VulkanSettings settings;
    settings.enableAtomic64 = false;
    settings.fixIntelFloat16 = 5; // counts as 2
    settings.enableThreadedRecording = false;
    VulkanTestHost host(settings, false);
    ASSERT_TRUE(host.bringUp());
    const std::set<int> caps = capabilitySet(host.context);
    // Number 29 is in the default set of the first test, so its absence here comes from
    // enableAtomic64; the feature flag checked last must follow it.
    EXPECT_FALSE(caps.count(29));
    EXPECT_FALSE(caps.count(12));
    // Neither 12 nor 13 is in the default set; the value 5 is clamped to 2 and gives 13 alone.
    EXPECT_TRUE(caps.count(13));
    EXPECT_FALSE(caps.count(35));
    EXPECT_FALSE(caps.count(36));
    EXPECT_FALSE(host.context.physicalDevice->enabledFeatures12.shaderBufferInt64Atomics);
}

TEST(DeviceBringUp, FixIntelFloat16Clamps)
{
    EXPECT_EQ(Vk::clampedFixIntelFloat16(5), 2);
    EXPECT_EQ(Vk::clampedFixIntelFloat16(-1), 0);
    EXPECT_EQ(Vk::clampedFixIntelFloat16(1), 1);
}

TEST(DeviceBringUp, SecondExposeDoesNothingMore)
{
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    // The handle is kept so that a second device creation on the next expose would show as a
    // different value.
    const VkDevice device = host.context.device;
    host.window->hide();
    host.window->show();
    // The condition never holds, so events are processed until the time limit and a late expose is
    // still handled.
    QuorvinTest::processUntil([] { return false; }, 300);
    EXPECT_EQ(host.context.device, device);
}

// The "no validation message" checks only mean something when the counter sees messages.
TEST(DeviceBringUp, ValidationCounterSeesAMisuse)
{
    VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    // Without the validation layer the count would stay at zero whatever the misuse.
    ASSERT_TRUE(host.context.capabilities.values.count(36));
    VkBufferCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    info.size = 0; // invalid on purpose
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    host.context.functions->vkCreateBuffer(host.context.device, &info, nullptr, &buffer);
    EXPECT_GT(QuorvinTest::validationMessages.load(), 0);
    // The driver may create the buffer although the size is invalid, so a handle that came back
    // has to be destroyed.
    if (buffer != VK_NULL_HANDLE)
        host.context.functions->vkDestroyBuffer(host.context.device, buffer, nullptr);
    // The provoked message is cleared because other tests expect the shared count to be zero.
    QuorvinTest::validationMessages = 0;
}
