/*
 * Checks how a physical device is chosen by policy and how errors and warnings are collected and
 * laid out as a report. Most tests fill a GpuInstance by hand with probed records, so no Vulkan
 * call is needed and the outcome depends only on type, conformance version and order. The last
 * test creates a real instance and selects from what the driver offers. Errors and warnings
 * accumulate in the instance, so a test that checks twice has to clear them between.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "VulkanTestHost.h"
#include "vulkan/GpuInstance.h"
#include "vulkan/VulkanResult.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

// A probed record without a device: type, name and conformance version only.
void addRecord(Vk::GpuInstance& gpu, VkPhysicalDeviceType type, const char* name, uint8_t major, uint8_t minor,
               uint64_t handle)
{
    auto record = std::make_unique<Vk::PhysicalDeviceRecord>();
    record->owner = &gpu;
    // The handle is just a number cast to the handle type, for comparing with the selection's
    // result; it must not reach a Vulkan call. Zero would equal VK_NULL_HANDLE, so tests count
    // from 1.
    record->handle = reinterpret_cast<VkPhysicalDevice>(handle);
    record->properties.deviceType = type;
    // Copying at most one byte less than the array leaves room for the terminator.
    std::strncpy(record->properties.deviceName, name, sizeof(record->properties.deviceName) - 1);
    record->driverProperties.conformanceVersion = {major, minor, 0, 0};
    gpu.devices.records.push_back(std::move(record));
}

} // namespace

TEST(GpuInstance, DriverConformance)
{
    struct Case {
        uint8_t major, minor, patch;
        bool conformant;
    };
    // The limit is 1.3, compared from the major number down: 1.2.9 fails despite its patch, and
    // 2.0.0 passes despite its minor 0. An all-zero version counts as conformant, but 0.0.1 does
    // not.
    const Case cases[] = {{0, 0, 0, true}, {0, 1, 0, false}, {0, 0, 1, false}, {1, 2, 9, false},
                          {1, 3, 0, true}, {2, 0, 0, true}};
    for (const Case& k : cases) {
        Vk::PhysicalDeviceRecord record;
        record.driverProperties.conformanceVersion = {k.major, k.minor, 0, k.patch};
        record.driverProperties.conformanceVersion.patch = k.patch;
        EXPECT_EQ(Vk::isDriverConformant(record), k.conformant) << int(k.major) << "." << int(k.minor) << "." << int(k.patch);
    }
}

TEST(GpuInstance, PolicyZeroSkipsANonConformantDiscreteGpu)
{
    Vk::GpuInstance gpu;
    addRecord(gpu, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, "Fast", 1, 2, 1);
    addRecord(gpu, VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, "Slow", 1, 3, 2);
    // The discrete GPU comes first but reports 1.2, so handle 2 with 1.3 wins. A device was found,
    // so the skipped one leaves two warnings and no error.
    EXPECT_EQ(gpu.devices.selectPhysicalDevice(0, true), reinterpret_cast<VkPhysicalDevice>(2));
    EXPECT_TRUE(gpu.errors.empty());
    ASSERT_EQ(gpu.warnings.size(), 2u);
    EXPECT_EQ(gpu.warnings[0], "The physical device 'Fast' has no conformant Vulkan driver (obtained version: 1.2.0; "
                               "required: 1.3.0). ");
    EXPECT_EQ(gpu.warnings[1], "Preferable physical device 'Fast' is skipped. Please consider updating the driver of "
                               "your graphics card.");
    // rfind with position 0 tests for a prefix: with no title and no errors, the report opens with
    // the warnings.
    EXPECT_EQ(Vk::formatDeviceReport(gpu, "").rfind("Warnings:\n", 0), 0u);
}

TEST(GpuInstance, PolicyTable)
{
    Vk::GpuInstance gpu;
    addRecord(gpu, VK_PHYSICAL_DEVICE_TYPE_CPU, "cpu", 1, 3, 1);
    addRecord(gpu, VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, "igpu", 0, 1, 2); // not conformant
    addRecord(gpu, VK_PHYSICAL_DEVICE_TYPE_CPU, "cpu2", 1, 3, 3);
    struct Case {
        int policy;
        uint64_t chosen;
    };
    // Handles follow the order of adding: 1 is cpu, 2 igpu, 3 cpu2. Policy 0 finds nothing because
    // igpu is at 0.1 and CPU devices do not count for it, while policy 3 takes igpu despite its
    // version. Numbers outside the known policies, 7 and -1, give a null handle.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 1}, {5, 1}, {6, 3}, {7, 0}, {-1, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(gpu.devices.selectPhysicalDevice(k.policy, false), reinterpret_cast<VkPhysicalDevice>(k.chosen))
            << "policy " << k.policy;
    EXPECT_TRUE(gpu.warnings.empty()); // nothing reported without the flag
}

TEST(GpuInstance, NoConformantDeviceIsAnError)
{
    Vk::GpuInstance gpu;
    addRecord(gpu, VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, "old", 0, 1, 1);
    EXPECT_EQ(gpu.devices.selectPhysicalDevice(2, true), VK_NULL_HANDLE);
    // With reporting on, a lone device that fails conformance gives a null handle and exactly one
    // error.
    ASSERT_EQ(gpu.errors.size(), 1u);
    EXPECT_EQ(gpu.errors[0], Vk::kNoSuitableGpuText);
}

TEST(GpuInstance, VersionAndExtensionChecks)
{
    Vk::GpuInstance gpu;
    gpu.apiVersionMajor = 1;
    gpu.apiVersionMinor = 2;
    gpu.apiVersionPatch = 189;
    // The high patch number 189 does not make up for minor 2.
    EXPECT_FALSE(Vk::checkInstanceVersion(gpu));
    ASSERT_EQ(gpu.errors.size(), 1u);
    EXPECT_EQ(gpu.errors[0], "This application requires a Vulkan instance version of 1.3.0 or higher. However, an "
                             "instance version of 1.2.189 has been obtained. Please consider updating the driver of "
                             "your graphics card.");
    // Clearing here lets the count at the end cover the extension check alone.
    gpu.errors.clear();
    gpu.apiVersionMinor = 3;
    EXPECT_TRUE(Vk::checkInstanceVersion(gpu));
    gpu.supportedExtensions = {"VK_KHR_surface"};
    EXPECT_FALSE(Vk::checkInstanceExtensions(gpu));
    // Having one extension is not enough, and the check adds two errors instead of stopping at the
    // first.
    EXPECT_EQ(gpu.errors.size(), 2u);
}

TEST(GpuInstance, ReportLayout)
{
    Vk::GpuInstance gpu;
    Vk::appendVulkanMessage(gpu, "E1");
    // A title is set off by a blank line, and an empty title leaves no blank lines behind. The
    // heading is singular for one entry and plural from two on, so adding E2 turns "Error:" into
    // "Errors:".
    EXPECT_EQ(Vk::formatDeviceReport(gpu, "Title"), "Title\n\nError:\nE1");
    EXPECT_EQ(Vk::formatDeviceReport(gpu, ""), "Error:\nE1");
    Vk::appendVulkanMessage(gpu, "E2");
    Vk::appendVulkanWarning(gpu, "W1");
    EXPECT_EQ(Vk::formatDeviceReport(gpu, ""), "Errors:\nE1\nE2\n\nWarning:\nW1");
    EXPECT_EQ(Vk::vkResultName(VK_ERROR_OUT_OF_DATE_KHR), "VK_ERROR_OUT_OF_DATE_KHR");
    EXPECT_EQ(Vk::vkResultName(VK_ERROR_COMPRESSION_EXHAUSTED_EXT), "VK_ERROR_COMPRESSION_EXHAUSTED_EXT");
    // A value that is no VkResult falls back to a fixed text.
    EXPECT_EQ(Vk::vkResultName(static_cast<VkResult>(-12345)), "UNKNOWN_RESULT");
}

TEST(GpuInstance, ThisMachineOffersOnlyLavapipe)
{
    QuorvinTest::guiApplication();
    Vk::GpuInstance gpu;
    Vk::prepareVulkanInstance(gpu);
    ASSERT_TRUE(Vk::createVulkanInstance(gpu, false, true)) << Vk::formatDeviceReport(gpu, "");
    EXPECT_EQ(gpu.apiVersionMajor, 1);
    EXPECT_GE(gpu.apiVersionMinor, 3);
    EXPECT_EQ(gpu.devices.selectPhysicalDevice(0, true), VK_NULL_HANDLE);
    // A null result is no error in itself: policy 0 passes over the CPU device that policy 4
    // accepts next.
    EXPECT_TRUE(gpu.errors.empty());
    gpu.chosenDevice = gpu.devices.selectPhysicalDevice(4, true);
    ASSERT_NE(gpu.chosenDevice, VK_NULL_HANDLE);
    const Vk::PhysicalDeviceRecord* record = gpu.devices.find(gpu.chosenDevice);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->properties.deviceType, VK_PHYSICAL_DEVICE_TYPE_CPU);
    EXPECT_GT(record->deviceLocalBytes, 0u);
    const std::string report = Vk::formatDeviceReport(gpu, "");
    EXPECT_NE(report.find("Physical Device: llvmpipe"), std::string::npos) << report;
    EXPECT_NE(report.find("\nDriver: llvmpipe Mesa"), std::string::npos) << report;
    Vk::destroyVulkanInstance(gpu);
    // Destroying the instance empties the records, so a pointer obtained from find() must not be
    // used after it.
    EXPECT_TRUE(gpu.devices.records.empty());
}
