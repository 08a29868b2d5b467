// createRenderer, one function per step in the order of the bring-up: capabilities from the
// probed record, queue families, extensions and features, the device, entry points, surface,
// command pools, frame resources, allocator, swapchain and pipeline cache, UI backend, views,
// scene renderer.
#include "vulkan/DeviceBringUp.h"

#include <algorithm>               // std::sort, std::find
#include <cstdlib>                 // std::getenv
#include <cstring>                 // std::strcmp
#include <fmt/format.h>            // fmt::format
#include <optional>                // std::optional
#include <future>                  // std::future
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QVulkanFunctions>        // QVulkanFunctions
#include <QWindow>                 // QWindow

#include "threads/ThreadStart.h"            // startTask
#include "vulkan/CommandPools.h"
#include "vulkan/FrameRenderer.h"     // FrameRenderer::init
#include "vulkan/FrameUi.h"           // FrameUi::initialize
#include "vulkan/FrameViews.h"        // FrameViews::createGpuObjects
#include "vulkan/pipelines/PipelineCache.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::Vulkan {

namespace {

// Turns the probed record of the chosen GPU into a running renderer. createRenderer passes one
// BringUp to a row of steps: the early ones record capabilities and fill the queue, extension and
// feature structures, createLogicalDevice links these into one vkCreateDevice call, and the later
// ones build on the device. Order matters, as each step reads what earlier ones stored in the
// context or the device record. A step that fails goes through fail(), which reports and shuts
// down, so nothing may run after it. Messages gather in the instance until a report is formatted.
// The checked allocation wrappers at the end log failures and pass on the result.
constexpr const char* kCannotCreateDevice = "Cannot create logical Vulkan device!";

// Appends `message` (when given), shows the report under `title`, shuts down; answers false.
bool fail(VulkanContext& context, const char* title, const std::string& message = {})
{
    // Dereferences the instance, so the context must have one; createRenderer handles a null
    // instance without calling this function.
    GpuInstance& gpu = *context.instance;
    if (!message.empty())
        appendVulkanMessage(gpu, message);
    // The report is built before the shutdown and includes messages gathered earlier, which is why
    // some callers pass only a title.
    const std::string report = formatDeviceReport(gpu, title);
    if (context.hooks.showFatalError)
        context.hooks.showFatalError(report);
    else
        qCCritical(logCategoryVulkan(), "%s", report.c_str());
    shutdownRenderer(context);
    return false;
}

void add(VulkanContext& context, DeviceCapability value) { addDeviceCapability(context, value); }

// Looks the function up through the device, which gives an entry point without the loader's
// dispatch. A missing one leaves the slot null and adds a message; the caller goes on, and
// loadFunctionTables judges the outcome once at the end.
template <typename Fn>
void fetchDevice(VulkanContext& context, Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(context.instance->vkGetDeviceProcAddr(context.device, name));
    if (slot == nullptr)
        appendVulkanMessage(*context.instance, fmt::format("Could not obtain address of Vulkan function {:s}!", name));
}

// Sample count flags are single bits, so a mask of 5 contains 1 and 4 samples but not 2.
bool hasSamples(VkSampleCountFlags flags, VkSampleCountFlagBits bit) { return (flags & bit) != 0; }

} // namespace

// Limits the setting to 0..2: -3 gives 0, 1 stays 1 and 7 gives 2. In this file only the result 2
// has an effect, in enableVulkan12Features.
int clampedFixIntelFloat16(int value) { return value < 0 ? 0 : (value > 2 ? 2 : value); }

// Only words the message and does not stop anything; the macro that calls it follows up with
// fail(). Version 1.2f is printed as 1.2.
void requireDeviceFeature(VulkanContext& context, const char* feature, float version)
{
    appendVulkanMessage(*context.instance, fmt::format(
        "The Vulkan {:.1f} feature \"{:s}\" is not supported by your graphics card and/or the corresponding driver.",
        version, feature));
}

void loadDeviceFunctions(VulkanContext& context)
{
    DeviceFunctions& d = context.deviceFunctions;
    // The table is cleared so that no pointer of an earlier device survives, but its back pointer
    // to the context is not a fetched function and has to be carried over.
    VulkanContext* owner = d.context;
    d = DeviceFunctions{};
    d.context = owner;
    fetchDevice(context, d.vkCreateSwapchainKHR, "vkCreateSwapchainKHR");
    fetchDevice(context, d.vkDestroySwapchainKHR, "vkDestroySwapchainKHR");
    fetchDevice(context, d.vkGetSwapchainImagesKHR, "vkGetSwapchainImagesKHR");
    fetchDevice(context, d.vkAcquireNextImageKHR, "vkAcquireNextImageKHR");
    fetchDevice(context, d.vkQueuePresentKHR, "vkQueuePresentKHR");
    fetchDevice(context, d.vkCmdBeginRendering, "vkCmdBeginRendering");
    fetchDevice(context, d.vkCmdEndRendering, "vkCmdEndRendering");
    fetchDevice(context, d.vkCmdPipelineBarrier2, "vkCmdPipelineBarrier2");
    fetchDevice(context, d.vkCmdWriteTimestamp2, "vkCmdWriteTimestamp2");
    fetchDevice(context, d.vkQueueSubmit2, "vkQueueSubmit2");
    fetchDevice(context, d.vkCmdSetCullMode, "vkCmdSetCullMode");
    fetchDevice(context, d.vkCmdSetDepthTestEnable, "vkCmdSetDepthTestEnable");
    fetchDevice(context, d.vkCmdSetDepthWriteEnable, "vkCmdSetDepthWriteEnable");
    fetchDevice(context, d.vkCmdPushDescriptorSetKHR, "vkCmdPushDescriptorSetKHR");
    if (d.vkCmdPushDescriptorSetKHR == nullptr)
        fetchDevice(context, d.vkCmdPushDescriptorSetKHR, "vkCmdPushDescriptorSet");
    // The lookup is tied to the capability because a device gives entry points only for extensions
    // enabled on it, and chooseDeviceExtensions records PresentWait exactly when it requests the
    // extension.
    if (hasDeviceCapability(context, DeviceCapability::PresentWait)) {
        fetchDevice(context, d.vkWaitForPresentKHR, "vkWaitForPresentKHR");
        if (d.vkWaitForPresentKHR == nullptr)
            removeDeviceCapability(context, DeviceCapability::PresentWait);
    }
}

// ---------------------------------------------------------------------------------------
// The steps of createRenderer, in their order. Each answers false after `fail` has shown the
// report and shut the renderer down; the bring-up then stops.
// ---------------------------------------------------------------------------------------

namespace {

// What the steps share: the context, the instance, the chosen device, the settings of the pass
// and the optional feature chain that step 8 builds and step 12 links behind Vulkan 1.3.
struct BringUp {
    // The members are references, so a step's changes land directly in the context and the device
    // record and outlive this struct, which exists only while createRenderer runs.
    VulkanContext& context;
    GpuInstance& gpu;
    PhysicalDeviceRecord& pd;
    const VulkanSettings& settings;
    // Points at feature structures inside the context, not at locals, so the chain is still valid
    // when vkCreateDevice reads it.
    void* optionalChain = nullptr;
};

// 3. A device-local memory type without host access on a GPU.
void recordDedicatedMemory(BringUp& b)
{
    // The first memory type that is device-local, has none of the three host flags and lies in a
    // device-local heap decides. The search ends there even when the device is no GPU, for
    // instance a software renderer of type CPU, and then no capability is recorded.
    const VkPhysicalDeviceMemoryProperties& memory = b.pd.memoryProperties;
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        const VkMemoryPropertyFlags f = memory.memoryTypes[i].propertyFlags;
        constexpr VkMemoryPropertyFlags host = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
            | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
        // A type names its heap only by index, so the heap's own flags have to be looked up
        // separately.
        const uint32_t heap = memory.memoryTypes[i].heapIndex;
        if ((f & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) && !(f & host)
            && (memory.memoryHeaps[heap].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)) {
            const VkPhysicalDeviceType type = b.pd.properties.deviceType;
            if (type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU || type == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU
                || type == VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU)
                add(b.context, DeviceCapability::DedicatedDeviceMemory);
            return;
        }
    }
}

// 4. Required extensions; the first two also record their capability.
bool checkRequiredExtensions(BringUp& b)
{
    // An empty optional means that the extension is required but has no capability of its own to
    // record.
    const std::pair<const char*, std::optional<DeviceCapability>> required[] = {
        {VK_KHR_SWAPCHAIN_EXTENSION_NAME, DeviceCapability::Swapchain},
        {VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME, DeviceCapability::DynamicRendering},
        {VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME, std::nullopt}};
    for (const auto& [name, capability] : required) {
        // The first missing extension ends the step, so the report names just that one.
        if (!hasDeviceExtension(b.pd, name))
            return fail(b.context, kCannotCreateDevice,
                        fmt::format("The required Vulkan extension \"{:s}\" was not found.", name));
        if (capability)
            add(b.context, *capability);
    }
    return true;
}

// 5. Anisotropy, pipeline cache, validation layer.
void recordLimitsAndLayers(BringUp& b)
{
    const VkPhysicalDeviceLimits& limits = b.pd.properties.limits;
    VulkanContext& context = b.context;
    // The tests build on each other: a limit of 8 records the capabilities for 2, 4 and 8 but not
    // 16.
    if (limits.maxSamplerAnisotropy >= 2.0f) add(context, DeviceCapability::SamplerAnisotropy2);
    if (limits.maxSamplerAnisotropy >= 4.0f) add(context, DeviceCapability::SamplerAnisotropy4);
    if (limits.maxSamplerAnisotropy >= 8.0f) add(context, DeviceCapability::SamplerAnisotropy8);
    if (limits.maxSamplerAnisotropy >= 16.0f) add(context, DeviceCapability::SamplerAnisotropy16);
    // Records the setting as a capability, which createSwapchainAndPipelineCache later asks for
    // instead of the setting.
    if (b.settings.enablePipelineCache) add(context, DeviceCapability::PipelineCache);
    const std::vector<std::string>& layers = b.gpu.enabledLayers;
    // The array literal is compared with std::string elements, so this compares text and not
    // addresses.
    if (std::find(layers.begin(), layers.end(), "VK_LAYER_KHRONOS_validation") != layers.end())
        add(context, DeviceCapability::ValidationLayer);
}

// 6. Queue families: one queue, queue 0 of the first graphics family with 1×1 granularity.
bool chooseQueueFamilies(BringUp& b)
{
    PhysicalDeviceRecord& pd = b.pd;
    pd.queueFamilies = pd.queueFamilyProperties;
    pd.queueFamilyCount = static_cast<uint32_t>(pd.queueFamilies.size());
    // -1 stands for not found. Both loops test it in their condition and so stop at the first
    // match, and resetting it here keeps a previous result from ending the search early.
    pd.graphicsQueueFamily = -1;
    pd.computeQueueFamily = -1;
    for (uint32_t i = 0; i < pd.queueFamilyCount && pd.graphicsQueueFamily < 0; ++i) {
        const VkQueueFamilyProperties& q = pd.queueFamilies[i];
        // A granularity of 1×1 lets image copies use any offset and size; coarser families would
        // demand aligned regions.
        if ((q.queueFlags & VK_QUEUE_GRAPHICS_BIT) && q.minImageTransferGranularity.width == 1
            && q.minImageTransferGranularity.height == 1)
            pd.graphicsQueueFamily = static_cast<int32_t>(i);
    }
    if (pd.graphicsQueueFamily < 0)
        return fail(b.context, kCannotCreateDevice, "Initialization of Vulkan queue families failed!");
    // Looks for compute without graphics. With families graphics+compute, transfer, compute, the
    // graphics family is 0 and the compute family 2.
    for (uint32_t i = 0; i < pd.queueFamilyCount && pd.computeQueueFamily < 0; ++i) {
        const VkQueueFamilyProperties& q = pd.queueFamilies[i];
        if ((q.queueFlags & VK_QUEUE_COMPUTE_BIT) && !(q.queueFlags & VK_QUEUE_GRAPHICS_BIT)
            && q.minImageTransferGranularity.width == 1 && q.minImageTransferGranularity.height == 1)
            pd.computeQueueFamily = static_cast<int32_t>(i);
    }
    // Falls back to the graphics family, so the index is valid in either case.
    // recordSampleCapabilities compares the two to see whether a separate family was found.
    if (pd.computeQueueFamily < 0)
        pd.computeQueueFamily = pd.graphicsQueueFamily;
    const uint32_t graphics = static_cast<uint32_t>(pd.graphicsQueueFamily);
    // Only the graphics family gets a queue; the compute family is recorded as information and no
    // queue is requested from it.
    pd.queueFamilyIndices = {graphics};
    pd.queueCreateInfos.clear();
    pd.queueCreateInfos.reserve(4);
    pd.queuePriorities = {1.0f};
    // The create info keeps a pointer to queuePriorities, so that vector must not change or be
    // reallocated before createLogicalDevice has used it.
    if (pd.queueFamilies[graphics].queueCount >= 1)
        pd.queueCreateInfos.push_back({VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO, nullptr, 0, graphics, 1,
                                       pd.queuePriorities.data()});
    return true;
}

// 7. Timestamps, multisampled storage images, MSAA counts, depth resolve, compute family.
void recordSampleCapabilities(BringUp& b)
{
    PhysicalDeviceRecord& pd = b.pd;
    VulkanContext& context = b.context;
    const VkPhysicalDeviceLimits& limits = pd.properties.limits;
    // Zero valid bits means that the family's queues cannot write timestamps. The index is valid
    // because chooseQueueFamilies has already succeeded.
    if (pd.queueFamilies[static_cast<uint32_t>(pd.graphicsQueueFamily)].timestampValidBits > 0)
        add(context, DeviceCapability::Timestamps);
    // Clears all core features, so this step has to come before enableCoreFeatures, which switches
    // on its own in the same structure. Here only the optional multisampled storage images are
    // added.
    pd.enabledFeatures = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, nullptr, {}};
    if (pd.features.features.shaderStorageImageMultisample) {
        pd.enabledFeatures.features.shaderStorageImageMultisample = VK_TRUE;
        add(context, DeviceCapability::StorageImageMultisample);
    }
    // Integer colour counts too: the object-id target is R32_UINT.
    const VkSampleCountFlags samples = limits.framebufferColorSampleCounts & limits.framebufferDepthSampleCounts
        & pd.properties12.framebufferIntegerColorSampleCounts;
    // The mask holds the counts that colour, depth and integer colour targets share. If colour and
    // depth offer 1, 2, 4 and 8 samples but integer colour only 1 and 4, just Msaa4 is recorded.
    if (hasSamples(samples, VK_SAMPLE_COUNT_2_BIT)) add(context, DeviceCapability::Msaa2);
    if (hasSamples(samples, VK_SAMPLE_COUNT_4_BIT)) add(context, DeviceCapability::Msaa4);
    if (hasSamples(samples, VK_SAMPLE_COUNT_8_BIT)) add(context, DeviceCapability::Msaa8);
    if (pd.depthStencilResolveProperties.supportedDepthResolveModes & VK_RESOLVE_MODE_AVERAGE_BIT)
        add(context, DeviceCapability::DepthResolveAverage);
    if (pd.computeQueueFamily != pd.graphicsQueueFamily) add(context, DeviceCapability::SeparateComputeQueueFamily);
}

// 8. Device extensions and the optional feature chain (index type, present wait, present id).
void chooseDeviceExtensions(BringUp& b)
{
    VulkanContext& context = b.context;
    PhysicalDeviceRecord& pd = b.pd;
    std::vector<const char*>& extensions = context.deviceExtensions;
    // Assigning the list replaces what an earlier run left. It holds plain pointers, so only
    // strings that live as long as the program, such as these literals, may be added.
    extensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    b.optionalChain = nullptr;
    // Each structure starts with its feature switched on and a null pNext, and takes effect only
    // if it is linked below. Rebuilding them also removes links of an earlier run.
    context.presentIdFeatures = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR, nullptr, VK_TRUE};
    context.presentWaitFeatures = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR, nullptr, VK_TRUE};
    context.indexTypeUint8Enabled = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_INDEX_TYPE_UINT8_FEATURES_EXT, nullptr, VK_TRUE};
    // Present wait works on the ids that present id attaches to a present, so the two are enabled
    // together or not at all.
    if (b.settings.waitForPresent && hasDeviceExtension(pd, VK_KHR_PRESENT_ID_EXTENSION_NAME)
        && hasDeviceExtension(pd, VK_KHR_PRESENT_WAIT_EXTENSION_NAME)) {
        extensions.push_back(VK_KHR_PRESENT_ID_EXTENSION_NAME);
        extensions.push_back(VK_KHR_PRESENT_WAIT_EXTENSION_NAME);
        add(context, DeviceCapability::PresentId);
        add(context, DeviceCapability::PresentWait);
        // Chains are built by putting the new structure in front. After this the chain reads
        // present wait, present id, end.
        context.presentWaitFeatures.pNext = &context.presentIdFeatures;
        b.optionalChain = &context.presentWaitFeatures;
    }
    if (hasDeviceExtension(pd, "VK_KHR_maintenance5"))
        extensions.push_back("VK_KHR_maintenance5");
    if (hasDeviceExtension(pd, VK_NV_SHADER_SM_BUILTINS_EXTENSION_NAME)) {
        extensions.push_back(VK_NV_SHADER_SM_BUILTINS_EXTENSION_NAME);
        add(context, DeviceCapability::ShaderSmBuiltins);
    }
    // Decided by the probed feature bit, not by the extension list, since the feature itself is
    // what gets enabled.
    if (pd.indexTypeUint8Features.indexTypeUint8) {
        extensions.push_back(VK_EXT_INDEX_TYPE_UINT8_EXTENSION_NAME);
        // The old head, which may be null, becomes the successor. With all three the chain reads
        // index type, present wait, present id; without present wait it is the index type alone.
        context.indexTypeUint8Enabled.pNext = b.optionalChain;
        b.optionalChain = &context.indexTypeUint8Enabled;
        add(context, DeviceCapability::IndexTypeUint8);
    }
    if (hasDeviceExtension(pd, VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME)) {
        extensions.push_back(VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME);
        add(context, DeviceCapability::DeferredHostOperations);
    }
    // Compares the text with strcmp, because the default order of pointers would sort by address.
    // The second lambda parameter hides the BringUp of the same name.
    std::sort(extensions.begin(), extensions.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
}

// Enables a required feature, or words the missing one and fails the step.
#define QUORVIN_REQUIRE(source, target, name, version)                                   \
    if (!(source).name) {                                                               \
        requireDeviceFeature(b.context, #name, version);                                \
        return fail(b.context, kCannotCreateDevice);                                    \
    }                                                                                   \
    (target).name = VK_TRUE;

// 9. Core features.
bool enableCoreFeatures(BringUp& b)
{
    // The probe's answers are only read; what the device shall enable goes into a separate
    // structure. Vulkan refuses a device that requests an unsupported feature, so each one is
    // checked before it is set.
    const VkPhysicalDeviceFeatures& offered = b.pd.features.features;
    VkPhysicalDeviceFeatures& core = b.pd.enabledFeatures.features;
    // The macro returns from the function at the first missing feature, so the report names one
    // feature at most from this list, and whatever follows the list can count on all of them.
    QUORVIN_REQUIRE(offered, core, drawIndirectFirstInstance, 1.0f)
    QUORVIN_REQUIRE(offered, core, independentBlend, 1.0f)
    QUORVIN_REQUIRE(offered, core, samplerAnisotropy, 1.0f)
    QUORVIN_REQUIRE(offered, core, fragmentStoresAndAtomics, 1.0f)
    QUORVIN_REQUIRE(offered, core, fillModeNonSolid, 1.0f)
    QUORVIN_REQUIRE(offered, core, multiDrawIndirect, 1.0f)
    QUORVIN_REQUIRE(offered, core, vertexPipelineStoresAndAtomics, 1.0f)
    QUORVIN_REQUIRE(offered, core, shaderInt16, 1.0f)
    QUORVIN_REQUIRE(offered, core, shaderInt64, 1.0f)
    add(b.context, DeviceCapability::ShaderInt64);
    // Wide lines are optional: a device without them goes on, and drawing code can ask for the
    // capability.
    if (offered.wideLines) {
        core.wideLines = VK_TRUE;
        add(b.context, DeviceCapability::WideLines);
    }
    return true;
}

// 10. Vulkan 1.1.
bool enableVulkan11Features(BringUp& b)
{
    PhysicalDeviceRecord& pd = b.pd;
    // Clearing drops features set by an earlier run, and sType and pNext have to be filled in
    // again afterwards.
    pd.enabledFeatures11 = {};
    pd.enabledFeatures11.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES;
    // The 1.2 structure is filled only in the next step, but linking it now is fine, as its
    // address in the device record does not change.
    pd.enabledFeatures11.pNext = &pd.enabledFeatures12;
    QUORVIN_REQUIRE(pd.features11, pd.enabledFeatures11, storageBuffer16BitAccess, 1.1f)
    QUORVIN_REQUIRE(pd.features11, pd.enabledFeatures11, uniformAndStorageBuffer16BitAccess, 1.1f)
    QUORVIN_REQUIRE(pd.features11, pd.enabledFeatures11, shaderDrawParameters, 1.1f)
    return true;
}

// 11. Vulkan 1.2, with the optional 64-bit atomics and 16-bit floats and their driver fixes.
bool enableVulkan12Features(BringUp& b)
{
    PhysicalDeviceRecord& pd = b.pd;
    VulkanContext& context = b.context;
    const VulkanSettings& settings = b.settings;
    pd.enabledFeatures12 = {};
    pd.enabledFeatures12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
    // Continues the chain that vkCreateDevice walks: 1.1, 1.2, 1.3, then the optional structures.
    pd.enabledFeatures12.pNext = &pd.enabledFeatures13;
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, bufferDeviceAddress, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, scalarBlockLayout, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, shaderInt8, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, storageBuffer8BitAccess, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, timelineSemaphore, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, uniformAndStorageBuffer8BitAccess, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, vulkanMemoryModel, 1.2f)
    QUORVIN_REQUIRE(pd.features12, pd.enabledFeatures12, vulkanMemoryModelDeviceScope, 1.2f)
    if (pd.features12.shaderBufferInt64Atomics && settings.enableAtomic64) {
        pd.enabledFeatures12.shaderBufferInt64Atomics = VK_TRUE;
        add(context, DeviceCapability::ShaderInt64Atomics);
    }
    // Removed first and added again only if the conditions hold, so a value from an earlier run
    // cannot linger. The same pattern follows for the 16-bit floats and their fix.
    removeDeviceCapability(context, DeviceCapability::IntelMesaAtomic64Fix);
    // The fix concerns only 64-bit atomics on the Mesa driver for Intel, so it depends on the
    // capability decided just above and must stay behind it.
    if (hasDeviceCapability(context, DeviceCapability::ShaderInt64Atomics) && settings.fixIntelMesaAtomic64
        && pd.driverProperties.driverID == VK_DRIVER_ID_INTEL_OPEN_SOURCE_MESA)
        add(context, DeviceCapability::IntelMesaAtomic64Fix);
    removeDeviceCapability(context, DeviceCapability::ShaderFloat16);
    if (pd.features12.shaderFloat16 && settings.enableFloat16) {
        pd.enabledFeatures12.shaderFloat16 = VK_TRUE;
        add(context, DeviceCapability::ShaderFloat16);
    }
    removeDeviceCapability(context, DeviceCapability::IntelFloat16Fix);
    // Neither the driver nor the float support is looked at: the setting alone decides, and a 5
    // counts as 2.
    if (clampedFixIntelFloat16(settings.fixIntelFloat16) == 2)
        add(context, DeviceCapability::IntelFloat16Fix);
    return true;
}

// 12. Vulkan 1.3, followed by the optional chain of step 8.
bool enableVulkan13Features(BringUp& b)
{
    PhysicalDeviceRecord& pd = b.pd;
    pd.enabledFeatures13 = {};
    pd.enabledFeatures13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
    // Needs chooseDeviceExtensions to have run, since it builds this chain. A null pointer simply
    // ends the list when no optional feature was found.
    pd.enabledFeatures13.pNext = b.optionalChain;
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, dynamicRendering, 1.3f)
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, shaderDemoteToHelperInvocation, 1.3f)
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, synchronization2, 1.3f)
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, maintenance4, 1.3f)
    return true;
}
#undef QUORVIN_REQUIRE

// 13. The device.
bool createLogicalDevice(BringUp& b)
{
    // Everything the create info points to lies in the context or the device record, so the
    // pointers stay valid after the return as long as those vectors are not changed.
    PhysicalDeviceRecord& pd = b.pd;
    VkDeviceCreateInfo& info = b.context.deviceCreateInfo;
    const std::vector<const char*>& extensions = b.context.deviceExtensions;
    info = {};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    // The chain starts at the 1.1 structure. Core features travel through pEnabledFeatures
    // instead, because Vulkan does not allow that pointer together with a
    // VkPhysicalDeviceFeatures2 in the chain.
    info.pNext = &pd.enabledFeatures11;
    info.queueCreateInfoCount = static_cast<uint32_t>(pd.queueCreateInfos.size());
    info.pQueueCreateInfos = pd.queueCreateInfos.data();
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    info.pEnabledFeatures = &pd.enabledFeatures.features;
    // The handle is kept in a local and stored only on success, so context.device is still null
    // when fail() shuts down after an error.
    VkDevice device = VK_NULL_HANDLE;
    const VkResult created = b.gpu.instance.functions()->vkCreateDevice(pd.handle, &info, nullptr, &device);
    if (created != VK_SUCCESS)
        return fail(b.context, kCannotCreateDevice,
                    fmt::format("vkCreateDevice failed and returned {:s}.", vkResultName(created)));
    b.context.device = device;
    return true;
}

// 14. Function tables; an entry point that could not be fetched ends the bring-up.
bool loadFunctionTables(BringUp& b)
{
    // The device function object belongs to the QVulkanInstance, so the context only borrows it.
    // It covers the core functions, and loadDeviceFunctions adds the remaining ones.
    b.context.functions = b.gpu.instance.deviceFunctions(b.context.device);
    loadDeviceFunctions(b.context);
    bool hasErrors = false;
    {
        // The lock covers only the look at the list and is released before fail() formats the
        // report.
        std::lock_guard lock(b.gpu.messageMutex);
        // Looks at the whole error list, so an error noted by an earlier step ends the bring-up
        // here as well.
        hasErrors = !b.gpu.errors.empty();
    }
    if (hasErrors)
        return fail(b.context, kCannotCreateDevice);
    return true;
}

// 16. Surface: capabilities, formats and present modes of the window's surface.
bool createSurface(BringUp& b)
{
    VulkanContext& context = b.context;
    GpuInstance& gpu = b.gpu;
    const VkPhysicalDevice device = b.pd.handle;
    // The later steps can rely on this check; initSceneRenderer uses the window without testing it
    // again.
    if (context.window == nullptr)
        return fail(context, "Cannot create Vulkan surface!", "No Vulkan window found!");
    SurfaceState& surface = context.surface;
    surface.handle = QVulkanInstance::surfaceForWindow(context.window);
    if (surface.handle == VK_NULL_HANDLE)
        return fail(context, "Cannot create Vulkan surface!", "Surface handle is VK_NULL_HANDLE!");
    querySurfaceCapabilities(context, device);
    uint32_t count = 0;
    // Vulkan lists are read in two calls, first the count and then the entries.
    VkResult r = gpu.vkGetPhysicalDeviceSurfaceFormatsKHR(device, surface.handle, &count, nullptr);
    if (r == VK_SUCCESS) {
        surface.formats.resize(count);
        r = gpu.vkGetPhysicalDeviceSurfaceFormatsKHR(device, surface.handle, &count, surface.formats.data());
        // The second call may deliver fewer entries than were announced, and this cuts off the
        // unused rest.
        surface.formats.resize(count);
    }
    // VK_INCOMPLETE still delivers usable entries and is no error. Other problems of this query
    // and the next are only noted as messages; the choice of a format below decides whether to
    // stop.
    if (r != VK_SUCCESS && r != VK_INCOMPLETE)
        appendVulkanMessage(gpu, fmt::format("vkGetPhysicalDeviceSurfaceFormatsKHR failed and returned {}.", vkResultName(r)));
    else if (surface.formats.empty())
        appendVulkanMessage(gpu, "vkGetPhysicalDeviceSurfaceFormatsKHR returned no surface formats.");
    count = 0;
    r = gpu.vkGetPhysicalDeviceSurfacePresentModesKHR(device, surface.handle, &count, nullptr);
    if (r == VK_SUCCESS) {
        surface.presentModes.resize(count);
        r = gpu.vkGetPhysicalDeviceSurfacePresentModesKHR(device, surface.handle, &count, surface.presentModes.data());
        surface.presentModes.resize(count);
    }
    if (r != VK_SUCCESS && r != VK_INCOMPLETE)
        appendVulkanMessage(gpu, fmt::format("vkGetPhysicalDeviceSurfacePresentModesKHR failed and returned {}.", vkResultName(r)));
    else if (surface.presentModes.empty())
        appendVulkanMessage(gpu, "vkGetPhysicalDeviceSurfacePresentModesKHR returned no present modes.");
    // A swapchain cannot be made without a format, so no format at all ends the bring-up here.
    if (!chooseSurfaceFormat(surface))
        return fail(context, "Cannot create Vulkan surface!");
    choosePresentMode(surface);
    refreshSurfaceCapabilities(context);
    return true;
}

// 17. Command pools and frame resources.
bool createCommandResources(BringUp& b)
{
    // createCommandPool follows the set's pointer back to the context, so that pointer must be set
    // before the bring-up starts.
    if (!createCommandPool(b.context.commandPools))
        return fail(b.context, "Cannot create command pools for Vulkan!");
    // Makes the timeline semaphore and four frame slots, before the swapchain has told how many
    // images it has; resizeFrameSlots can adjust the number later.
    if (!createFrameResources(b.context))
        return fail(b.context, "Cannot allocate command buffers!");
    return true;
}

// 18. Allocator, for the API version the instance asked for.
bool createAllocator(BringUp& b)
{
    GpuInstance& gpu = b.gpu;
    // Only the two lookup functions are given, and the allocator fetches the others through them.
    VmaVulkanFunctions entry{gpu.vkGetInstanceProcAddr, gpu.vkGetDeviceProcAddr};
    VmaAllocatorCreateInfo allocatorInfo{};
    // Permitted because enableVulkan12Features has made bufferDeviceAddress a requirement. Without
    // the flag, memory for buffers with a device address would be allocated wrongly.
    allocatorInfo.flags = VMA_ALLOCATOR_CREATE_BUFFER_DEVICE_ADDRESS_BIT;
    allocatorInfo.physicalDevice = b.pd.handle;
    allocatorInfo.device = b.context.device;
    allocatorInfo.pVulkanFunctions = &entry;
    allocatorInfo.instance = gpu.instance.vkInstance();
    const QVersionNumber requested = gpu.instance.apiVersion();
    // The version is mapped to the newest one known here: 1.4 becomes 1.3, 1.2 stays, and a major
    // version other than 1 counts as 1.0.
    const int minor = requested.majorVersion() == 1 ? requested.minorVersion() : 0;
    allocatorInfo.vulkanApiVersion = minor >= 3 ? VK_API_VERSION_1_3
        : minor == 2 ? VK_API_VERSION_1_2 : minor == 1 ? VK_API_VERSION_1_1 : VK_API_VERSION_1_0;
    const VkResult r = vmaCreateAllocator(&allocatorInfo, &b.context.allocator);
    if (r != VK_SUCCESS)
        return fail(b.context, "Cannot create memory allocator for Vulkan!",
                    fmt::format("vmaCreateAllocator failed and returned {:s}.", vkResultName(r)));
    return true;
}

// 19. Swapchain and pipeline cache (two threads with threaded recording).
bool createSwapchainAndPipelineCache(BringUp& b)
{
    VulkanContext& context = b.context;
    // Stays null when the cache is switched off, in which case the task below succeeds without
    // doing anything.
    context.pipelineCache.handle = VK_NULL_HANDLE;
    auto cacheTask = [&context] {
        return hasDeviceCapability(context, DeviceCapability::PipelineCache) ? createPipelineCache(context.pipelineCache) : true;
    };
    bool swapchainOk = false;
    bool cacheOk = false;
    // Both tasks write to locals of this function through references, so both have to be waited
    // for before the flags are read or the function returns, even if the first has failed.
    if (context.threadedRecording) {
        std::future<void> swapchainTask = startTask([&] { swapchainOk = createSwapchain(context); });
        std::future<void> cacheTaskDone = startTask([&] { cacheOk = cacheTask(); });
        swapchainTask.wait();
        cacheTaskDone.wait();
    } else {
        swapchainOk = createSwapchain(context);
        // Without threads the cache is not even tried after a failed swapchain. Its flag then
        // stays false, but the swapchain is tested first and so names the failure.
        cacheOk = swapchainOk && cacheTask();
    }
    if (!swapchainOk)
        return fail(context, "Cannot create swapchain for Vulkan!");
    if (!cacheOk)
        return fail(context, "Cannot create pipeline cache for Vulkan!");
    return true;
}

// 20. Wayland.
void recordWayland(BringUp& b)
{
    // A variable that is set but empty counts as no Wayland. It describes the session and not the
    // surface, so a window shown through X11 in a Wayland session is recorded too.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && wayland[0] != '\0')
        add(b.context, DeviceCapability::Wayland);
}

// 21. UI backend.
bool createUiBackend(BringUp& b)
{
    // The UI is optional: without one the step succeeds and the bring-up goes on.
    if (b.context.ui != nullptr && !b.context.ui->initialize(b.context))
        return fail(b.context, "Cannot create UI backend for Vulkan!");
    return true;
}

// 22. Render views.
bool createViewObjects(BringUp& b)
{
    // Missing views are accepted like a missing UI; only views that cannot make their objects end
    // the bring-up.
    if (b.context.views != nullptr && !b.context.views->createGpuObjects())
        return fail(b.context, "Cannot create viewport!");
    return true;
}

// 23. Scene renderer.
bool initSceneRenderer(BringUp& b)
{
    VulkanContext& context = b.context;
    // Unlike the UI and the views, the scene renderer is mandatory, so a null pointer is a failure
    // here.
    if (context.sceneRenderer == nullptr || !context.sceneRenderer->init()) {
        setRendererState(context, RendererState::None);
        context.window->hide();
        return fail(context, "Failed to create the Quorvin renderer.");
    }
    return true;
}

// 24. Render data of every structure, then the input actions.
void announceRenderData(BringUp& b)
{
    // Runs once the scene renderer is ready and before the state becomes Ready, so a hook that
    // checks the state still sees Creating. Both hooks may be left unset.
    if (b.context.hooks.allRenderDataChanged)
        b.context.hooks.allRenderDataChanged();
    if (b.context.hooks.createInputActions)
        b.context.hooks.createInputActions();
}

// 25. Closing warnings.
void reportClosingWarnings(BringUp& b)
{
    GpuInstance& gpu = b.gpu;
    bool hasWarnings = false;
    {
        // The mutex is held only to read the list and later to clear it, not while the report is
        // formatted or a hook shows it.
        std::lock_guard lock(gpu.messageMutex);
        hasWarnings = !gpu.warnings.empty();
    }
    if (!hasWarnings)
        return;
    const std::string report = formatDeviceReport(gpu, "");
    if (b.context.hooks.showWarning)
        b.context.hooks.showWarning(report);
    else
        qCWarning(logCategoryVulkan(), "%s", report.c_str());
    std::lock_guard lock(gpu.messageMutex);
    // Emptied once shown, so the next report does not repeat these messages.
    gpu.warnings.clear();
    gpu.errors.clear();
}

} // namespace

// Goes from Creating to Ready, and returns true only if every step has succeeded. The context must
// come with its settings, window and hooks filled in and a physical device chosen.
bool createRenderer(VulkanContext& context)
{
    // 1–2. Once per device, on the device the pass chose.
    setRendererState(context, RendererState::Creating);
    if (context.device != VK_NULL_HANDLE)
        return fail(context, kCannotCreateDevice, "Vulkan device does already exist!");
    // Cannot use fail(), which needs the instance to format its report, so it resets the state and
    // returns quietly.
    if (context.instance == nullptr) {
        setRendererState(context, RendererState::None);
        return false;
    }
    if (context.physicalDevice == nullptr)
        return fail(context, kCannotCreateDevice, "No physical device has been chosen!");
    // Dereferences both pointers, which the checks just above have shown to be set.
    BringUp b{context, *context.instance, *context.physicalDevice, context.settings};

    recordDedicatedMemory(b);
    if (!checkRequiredExtensions(b))
        return false;
    recordLimitsAndLayers(b);
    if (!chooseQueueFamilies(b))
        return false;
    recordSampleCapabilities(b);
    chooseDeviceExtensions(b);
    // The short circuit matters: after the first false the renderer has been shut down, and no
    // later step may touch it.
    if (!enableCoreFeatures(b) || !enableVulkan11Features(b) || !enableVulkan12Features(b)
        || !enableVulkan13Features(b) || !createLogicalDevice(b) || !loadFunctionTables(b))
        return false;
    // Needs both the function table and the chosen graphics family, so it comes directly after the
    // tables are loaded.
    getDeviceQueue(context); // 15.
    if (!createSurface(b) || !createCommandResources(b) || !createAllocator(b) || !createSwapchainAndPipelineCache(b))
        return false;
    recordWayland(b);
    if (!createUiBackend(b) || !createViewObjects(b) || !initSceneRenderer(b))
        return false;
    announceRenderData(b);
    reportClosingWarnings(b);
    setRendererState(context, RendererState::Ready);
    return true;
}

// ---------------------------------------------------------------------------------------
// Checked allocation calls
// ---------------------------------------------------------------------------------------

VkResult vmaCreateBufferChecked(VulkanContext& context, const VkBufferCreateInfo* bufferInfo,
                                const VmaAllocationCreateInfo* allocationInfo, VkBuffer* buffer,
                                VmaAllocation* allocation, VmaAllocationInfo* info)
{
    // Failure is logged but left to the caller, who has to test the result before using the buffer
    // or its allocation.
    const VkResult r = vmaCreateBuffer(context.allocator, bufferInfo, allocationInfo, buffer, allocation, info);
    if (r != VK_SUCCESS)
        qCWarning(logCategoryVulkan(), "vmaCreateBuffer() returned: %s", vkResultName(r).data());
    return r;
}

// The allocation must lie in host-visible memory. Each successful call needs its own
// vmaUnmapMemory, because the allocator counts mappings; after false there is nothing to unmap.
bool vmaMapChecked(VulkanContext& context, VmaAllocation allocation, void** data)
{
    const VkResult r = vmaMapMemory(context.allocator, allocation, data);
    if (r != VK_SUCCESS)
        qCWarning(logCategoryVulkan(), "vmaMapMemory() returned: %s", vkResultName(r).data());
    return r == VK_SUCCESS;
}

VkResult vmaCreateImageChecked(VulkanContext& context, const VkImageCreateInfo* imageInfo,
                               const VmaAllocationCreateInfo* allocationInfo, VkImage* image,
                               VmaAllocation* allocation, VmaAllocationInfo* info)
{
    // The image and its memory are created and bound together, so they must also be released
    // together with vmaDestroyImage.
    const VkResult r = vmaCreateImage(context.allocator, imageInfo, allocationInfo, image, allocation, info);
    if (r != VK_SUCCESS)
        qCWarning(logCategoryVulkan(), "vmaCreateImage() returned: %s", vkResultName(r).data());
    return r;
}

VkResult createImageViewChecked(VulkanContext& context, const VkImageViewCreateInfo* info, VkImageView* view)
{
    const VkResult r = context.functions->vkCreateImageView(context.device, info, nullptr, view);
    // The view is set to null on failure, so cleanup code that tests the handle skips it and does
    // not destroy an undefined one.
    if (r != VK_SUCCESS) {
        *view = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreateImageView() returned: %s", vkResultName(r).data());
    }
    return r;
}

} // namespace Tolmerand::Vulkan
