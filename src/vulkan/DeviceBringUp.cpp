// createRenderer, in the order of its steps: capabilities from the probed record, queue
// families, extensions and features, the device, entry points, surface, command pools, frame
// resources, allocator, swapchain and pipeline cache, UI backend, views, scene renderer.
#include "vulkan/DeviceBringUp.h"

#include <algorithm>               // std::sort, std::find
#include <cstdlib>                 // std::getenv
#include <cstring>                 // std::strcmp
#include <fmt/format.h>            // fmt::format
#include <thread>                  // std::thread
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QVulkanFunctions>        // QVulkanFunctions
#include <QWindow>                 // QWindow

#include "render/SceneRenderer.h"
#include "vulkan/CommandPools.h"
#include "vulkan/PipelineCache.h"
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::Vulkan {

namespace {

constexpr const char* kCannotCreateDevice = "Cannot create logical Vulkan device!";

// Appends `message` (when given), shows the report under `title`, shuts down; answers false.
bool fail(VulkanContext& context, const char* title, const std::string& message = {})
{
    GpuInstance& gpu = *context.instance;
    if (!message.empty())
        appendVulkanMessage(gpu, message);
    const std::string report = formatDeviceReport(gpu, title);
    if (context.hooks.showFatalError)
        context.hooks.showFatalError(report);
    else
        qCCritical(logCategoryVulkan(), "%s", report.c_str());
    shutdownRenderer(context);
    return false;
}

void add(VulkanContext& context, DeviceCapability value) { addDeviceCapability(context, value); }

template <typename Fn>
void fetchDevice(VulkanContext& context, Fn& slot, const char* name)
{
    slot = reinterpret_cast<Fn>(context.instance->vkGetDeviceProcAddr(context.device, name));
    if (slot == nullptr)
        appendVulkanMessage(*context.instance, fmt::format("Could not obtain address of Vulkan function {:s}!", name));
}

bool hasSamples(VkSampleCountFlags flags, VkSampleCountFlagBits bit) { return (flags & bit) != 0; }

} // namespace

int clampedFixIntelFloat16(int value) { return value < 0 ? 0 : (value > 2 ? 2 : value); }

void requireDeviceFeature(VulkanContext& context, const char* feature, float version)
{
    appendVulkanMessage(*context.instance, fmt::format(
        "The Vulkan {:.1f} feature \"{:s}\" is not supported by your graphics card and/or the corresponding driver.",
        version, feature));
}

void loadDeviceFunctions(VulkanContext& context)
{
    DeviceFunctions& d = context.deviceFunctions;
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
    if (hasDeviceCapability(context, DeviceCapability::PresentWait)) {
        fetchDevice(context, d.vkWaitForPresentKHR, "vkWaitForPresentKHR");
        if (d.vkWaitForPresentKHR == nullptr)
            removeDeviceCapability(context, DeviceCapability::PresentWait);
    }
}

bool createRenderer(VulkanContext& context)
{
    setRendererState(context, RendererState::Creating);
    if (context.device != VK_NULL_HANDLE)
        return fail(context, kCannotCreateDevice, "Vulkan device does already exist!");
    if (context.instance == nullptr || context.physicalDevice == nullptr) {
        if (context.instance == nullptr) {
            setRendererState(context, RendererState::None);
            return false;
        }
        return fail(context, kCannotCreateDevice, "No physical device has been chosen!");
    }
    GpuInstance& gpu = *context.instance;
    PhysicalDeviceRecord& pd = *context.physicalDevice;
    const VulkanSettings& settings = context.settings;

    // 3. A device-local memory type without host access on a GPU.
    for (uint32_t i = 0; i < pd.memoryProperties.memoryTypeCount; ++i) {
        const VkMemoryPropertyFlags f = pd.memoryProperties.memoryTypes[i].propertyFlags;
        constexpr VkMemoryPropertyFlags host = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT
            | VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
        const uint32_t heap = pd.memoryProperties.memoryTypes[i].heapIndex;
        if ((f & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) && !(f & host)
            && (pd.memoryProperties.memoryHeaps[heap].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)) {
            const VkPhysicalDeviceType type = pd.properties.deviceType;
            if (type == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU || type == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU
                || type == VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU)
                add(context, DeviceCapability::DedicatedDeviceMemory);
            break;
        }
    }

    // 4. Required extensions.
    const std::pair<const char*, int> required[] = {{VK_KHR_SWAPCHAIN_EXTENSION_NAME, 33},
                                                    {VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME, 10},
                                                    {VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME, -1}};
    for (const auto& [name, capability] : required) {
        if (!hasDeviceExtension(pd, name))
            return fail(context, kCannotCreateDevice, fmt::format("The required Vulkan extension \"{:s}\" was not found.", name));
        if (capability >= 0)
            add(context, static_cast<DeviceCapability>(capability));
    }

    // 5. Anisotropy, pipeline cache, validation layer.
    const VkPhysicalDeviceLimits& limits = pd.properties.limits;
    if (limits.maxSamplerAnisotropy >= 2.0f) add(context, DeviceCapability::SamplerAnisotropy2);
    if (limits.maxSamplerAnisotropy >= 4.0f) add(context, DeviceCapability::SamplerAnisotropy4);
    if (limits.maxSamplerAnisotropy >= 8.0f) add(context, DeviceCapability::SamplerAnisotropy8);
    if (limits.maxSamplerAnisotropy >= 16.0f) add(context, DeviceCapability::SamplerAnisotropy16);
    if (settings.enablePipelineCache) add(context, DeviceCapability::PipelineCache);
    if (std::find(gpu.enabledLayers.begin(), gpu.enabledLayers.end(), "VK_LAYER_KHRONOS_validation") != gpu.enabledLayers.end())
        add(context, DeviceCapability::ValidationLayer);

    // 6. Queue families: one queue, queue 0 of the first graphics family with 1×1 granularity.
    pd.queueFamilies = pd.queueFamilyProperties;
    pd.queueFamilyCount = static_cast<uint32_t>(pd.queueFamilies.size());
    pd.graphicsQueueFamily = -1;
    pd.computeQueueFamily = -1;
    for (uint32_t i = 0; i < pd.queueFamilyCount && pd.graphicsQueueFamily < 0; ++i) {
        const VkQueueFamilyProperties& q = pd.queueFamilies[i];
        if ((q.queueFlags & VK_QUEUE_GRAPHICS_BIT) && q.minImageTransferGranularity.width == 1
            && q.minImageTransferGranularity.height == 1)
            pd.graphicsQueueFamily = static_cast<int32_t>(i);
    }
    if (pd.graphicsQueueFamily < 0)
        return fail(context, kCannotCreateDevice, "Initialization of Vulkan queue families failed!");
    for (uint32_t i = 0; i < pd.queueFamilyCount && pd.computeQueueFamily < 0; ++i) {
        const VkQueueFamilyProperties& q = pd.queueFamilies[i];
        if ((q.queueFlags & VK_QUEUE_COMPUTE_BIT) && !(q.queueFlags & VK_QUEUE_GRAPHICS_BIT)
            && q.minImageTransferGranularity.width == 1 && q.minImageTransferGranularity.height == 1)
            pd.computeQueueFamily = static_cast<int32_t>(i);
    }
    if (pd.computeQueueFamily < 0)
        pd.computeQueueFamily = pd.graphicsQueueFamily;
    const uint32_t graphics = static_cast<uint32_t>(pd.graphicsQueueFamily);
    pd.queueFamilyIndices = {graphics};
    pd.queueCreateInfos.clear();
    pd.queueCreateInfos.reserve(4);
    pd.queuePriorities = {1.0f};
    if (pd.queueFamilies[graphics].queueCount >= 1)
        pd.queueCreateInfos.push_back({VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO, nullptr, 0, graphics, 1,
                                       pd.queuePriorities.data()});

    // 7. Timestamps, multisampled storage images, MSAA counts, depth resolve, compute family.
    if (pd.queueFamilies[graphics].timestampValidBits > 0) add(context, DeviceCapability::Timestamps);
    pd.enabledFeatures = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, nullptr, {}};
    VkPhysicalDeviceFeatures& core = pd.enabledFeatures.features;
    if (pd.features.features.shaderStorageImageMultisample) {
        core.shaderStorageImageMultisample = VK_TRUE;
        add(context, DeviceCapability::StorageImageMultisample);
    }
    // Integer colour counts too: the object-id target is R32_UINT.
    const VkSampleCountFlags samples = limits.framebufferColorSampleCounts & limits.framebufferDepthSampleCounts
        & pd.properties12.framebufferIntegerColorSampleCounts;
    if (hasSamples(samples, VK_SAMPLE_COUNT_2_BIT)) add(context, DeviceCapability::Msaa2);
    if (hasSamples(samples, VK_SAMPLE_COUNT_4_BIT)) add(context, DeviceCapability::Msaa4);
    if (hasSamples(samples, VK_SAMPLE_COUNT_8_BIT)) add(context, DeviceCapability::Msaa8);
    if (pd.depthStencilResolveProperties.supportedDepthResolveModes & VK_RESOLVE_MODE_AVERAGE_BIT)
        add(context, DeviceCapability::DepthResolveAverage);
    if (pd.computeQueueFamily != pd.graphicsQueueFamily) add(context, DeviceCapability::SeparateComputeQueueFamily);

    // 8. Device extensions and the optional feature chain (index type, present wait, present id).
    std::vector<const char*>& extensions = context.deviceExtensions;
    extensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME};
    void* optionalChain = nullptr;
    context.presentIdFeatures = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR, nullptr, VK_TRUE};
    context.presentWaitFeatures = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR, nullptr, VK_TRUE};
    context.indexTypeUint8Enabled = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_INDEX_TYPE_UINT8_FEATURES_EXT, nullptr, VK_TRUE};
    if (settings.waitForPresent && hasDeviceExtension(pd, VK_KHR_PRESENT_ID_EXTENSION_NAME)
        && hasDeviceExtension(pd, VK_KHR_PRESENT_WAIT_EXTENSION_NAME)) {
        extensions.push_back(VK_KHR_PRESENT_ID_EXTENSION_NAME);
        extensions.push_back(VK_KHR_PRESENT_WAIT_EXTENSION_NAME);
        add(context, DeviceCapability::PresentId);
        add(context, DeviceCapability::PresentWait);
        context.presentWaitFeatures.pNext = &context.presentIdFeatures;
        optionalChain = &context.presentWaitFeatures;
    }
    if (hasDeviceExtension(pd, "VK_KHR_maintenance5"))
        extensions.push_back("VK_KHR_maintenance5");
    if (hasDeviceExtension(pd, VK_NV_SHADER_SM_BUILTINS_EXTENSION_NAME)) {
        extensions.push_back(VK_NV_SHADER_SM_BUILTINS_EXTENSION_NAME);
        add(context, DeviceCapability::ShaderSmBuiltins);
    }
    if (pd.indexTypeUint8Features.indexTypeUint8) {
        extensions.push_back(VK_EXT_INDEX_TYPE_UINT8_EXTENSION_NAME);
        context.indexTypeUint8Enabled.pNext = optionalChain;
        optionalChain = &context.indexTypeUint8Enabled;
        add(context, DeviceCapability::IndexTypeUint8);
    }
    if (hasDeviceExtension(pd, VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME)) {
        extensions.push_back(VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME);
        add(context, DeviceCapability::DeferredHostOperations);
    }
    std::sort(extensions.begin(), extensions.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });

    // 9. Core features.
    const VkPhysicalDeviceFeatures& offered = pd.features.features;
#define QUORVIN_REQUIRE(source, target, name, version)                                   \
    if (!(source).name) {                                                               \
        requireDeviceFeature(context, #name, version);                                  \
        return fail(context, kCannotCreateDevice);                                      \
    }                                                                                   \
    (target).name = VK_TRUE;
    QUORVIN_REQUIRE(offered, core, drawIndirectFirstInstance, 1.0f)
    QUORVIN_REQUIRE(offered, core, independentBlend, 1.0f)
    QUORVIN_REQUIRE(offered, core, samplerAnisotropy, 1.0f)
    QUORVIN_REQUIRE(offered, core, fragmentStoresAndAtomics, 1.0f)
    QUORVIN_REQUIRE(offered, core, fillModeNonSolid, 1.0f)
    QUORVIN_REQUIRE(offered, core, multiDrawIndirect, 1.0f)
    QUORVIN_REQUIRE(offered, core, vertexPipelineStoresAndAtomics, 1.0f)
    QUORVIN_REQUIRE(offered, core, shaderInt16, 1.0f)
    QUORVIN_REQUIRE(offered, core, shaderInt64, 1.0f)
    add(context, DeviceCapability::ShaderInt64);
    if (offered.wideLines) {
        core.wideLines = VK_TRUE;
        add(context, DeviceCapability::WideLines);
    }
    // 10. Vulkan 1.1.
    pd.enabledFeatures11 = {};
    pd.enabledFeatures11.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES;
    pd.enabledFeatures11.pNext = &pd.enabledFeatures12;
    QUORVIN_REQUIRE(pd.features11, pd.enabledFeatures11, storageBuffer16BitAccess, 1.1f)
    QUORVIN_REQUIRE(pd.features11, pd.enabledFeatures11, uniformAndStorageBuffer16BitAccess, 1.1f)
    QUORVIN_REQUIRE(pd.features11, pd.enabledFeatures11, shaderDrawParameters, 1.1f)
    // 11. Vulkan 1.2.
    pd.enabledFeatures12 = {};
    pd.enabledFeatures12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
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
    removeDeviceCapability(context, DeviceCapability::IntelMesaAtomic64Fix);
    if (hasDeviceCapability(context, DeviceCapability::ShaderInt64Atomics) && settings.fixIntelMesaAtomic64
        && pd.driverProperties.driverID == VK_DRIVER_ID_INTEL_OPEN_SOURCE_MESA)
        add(context, DeviceCapability::IntelMesaAtomic64Fix);
    removeDeviceCapability(context, DeviceCapability::ShaderFloat16);
    if (pd.features12.shaderFloat16 && settings.enableFloat16) {
        pd.enabledFeatures12.shaderFloat16 = VK_TRUE;
        add(context, DeviceCapability::ShaderFloat16);
    }
    removeDeviceCapability(context, DeviceCapability::IntelFloat16Fix);
    if (clampedFixIntelFloat16(settings.fixIntelFloat16) == 2)
        add(context, DeviceCapability::IntelFloat16Fix);
    // 12. Vulkan 1.3.
    pd.enabledFeatures13 = {};
    pd.enabledFeatures13.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES;
    pd.enabledFeatures13.pNext = optionalChain;
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, dynamicRendering, 1.3f)
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, shaderDemoteToHelperInvocation, 1.3f)
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, synchronization2, 1.3f)
    QUORVIN_REQUIRE(pd.features13, pd.enabledFeatures13, maintenance4, 1.3f)
#undef QUORVIN_REQUIRE

    // 13. The device.
    VkDeviceCreateInfo& info = context.deviceCreateInfo;
    info = {};
    info.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    info.pNext = &pd.enabledFeatures11;
    info.queueCreateInfoCount = static_cast<uint32_t>(pd.queueCreateInfos.size());
    info.pQueueCreateInfos = pd.queueCreateInfos.data();
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    info.pEnabledFeatures = &pd.enabledFeatures.features;
    VkDevice device = VK_NULL_HANDLE;
    const VkResult created = gpu.instance.functions()->vkCreateDevice(pd.handle, &info, nullptr, &device);
    if (created != VK_SUCCESS)
        return fail(context, kCannotCreateDevice, fmt::format("vkCreateDevice failed and returned {:s}.", vkResultName(created)));
    context.device = device;

    // 14. Function tables.
    context.functions = gpu.instance.deviceFunctions(device);
    loadDeviceFunctions(context);
    bool hasErrors = false;
    {
        std::lock_guard lock(gpu.messageMutex);
        hasErrors = !gpu.errors.empty();
    }
    if (hasErrors)
        return fail(context, kCannotCreateDevice);

    // 15. The queue.
    getDeviceQueue(context);

    // 16. Surface.
    if (context.window == nullptr)
        return fail(context, "Cannot create Vulkan surface!", "No Vulkan window found!");
    context.surface.handle = QVulkanInstance::surfaceForWindow(context.window);
    if (context.surface.handle == VK_NULL_HANDLE)
        return fail(context, "Cannot create Vulkan surface!", "Surface handle is VK_NULL_HANDLE!");
    querySurfaceCapabilities(context, pd.handle);
    {
        uint32_t count = 0;
        VkResult r = gpu.vkGetPhysicalDeviceSurfaceFormatsKHR(pd.handle, context.surface.handle, &count, nullptr);
        if (r == VK_SUCCESS) {
            context.surface.formats.resize(count);
            r = gpu.vkGetPhysicalDeviceSurfaceFormatsKHR(pd.handle, context.surface.handle, &count, context.surface.formats.data());
            context.surface.formats.resize(count);
        }
        if (r != VK_SUCCESS && r != VK_INCOMPLETE)
            appendVulkanMessage(gpu, fmt::format("vkGetPhysicalDeviceSurfaceFormatsKHR failed and returned {}.", vkResultName(r)));
        else if (context.surface.formats.empty())
            appendVulkanMessage(gpu, "vkGetPhysicalDeviceSurfaceFormatsKHR returned no surface formats.");
        count = 0;
        r = gpu.vkGetPhysicalDeviceSurfacePresentModesKHR(pd.handle, context.surface.handle, &count, nullptr);
        if (r == VK_SUCCESS) {
            context.surface.presentModes.resize(count);
            r = gpu.vkGetPhysicalDeviceSurfacePresentModesKHR(pd.handle, context.surface.handle, &count,
                                                              context.surface.presentModes.data());
            context.surface.presentModes.resize(count);
        }
        if (r != VK_SUCCESS && r != VK_INCOMPLETE)
            appendVulkanMessage(gpu, fmt::format("vkGetPhysicalDeviceSurfacePresentModesKHR failed and returned {}.", vkResultName(r)));
        else if (context.surface.presentModes.empty())
            appendVulkanMessage(gpu, "vkGetPhysicalDeviceSurfacePresentModesKHR returned no present modes.");
    }
    // A swapchain cannot be made without a format, so no format at all ends the bring-up here.
    if (!chooseSurfaceFormat(context.surface))
        return fail(context, "Cannot create Vulkan surface!");
    choosePresentMode(context.surface);
    refreshSurfaceCapabilities(context);

    // 17. Command pools and frame resources.
    if (!createCommandPool(context.commandPools))
        return fail(context, "Cannot create command pools for Vulkan!");
    if (!createFrameResources(context))
        return fail(context, "Cannot allocate command buffers!");

    // 18. Allocator.
    {
        VmaVulkanFunctions entry{gpu.vkGetInstanceProcAddr, gpu.vkGetDeviceProcAddr};
        VmaAllocatorCreateInfo allocatorInfo{};
        allocatorInfo.flags = VMA_ALLOCATOR_CREATE_BUFFER_DEVICE_ADDRESS_BIT;
        allocatorInfo.physicalDevice = pd.handle;
        allocatorInfo.device = device;
        allocatorInfo.pVulkanFunctions = &entry;
        allocatorInfo.instance = gpu.instance.vkInstance();
        const QVersionNumber requested = gpu.instance.apiVersion();
        const int minor = requested.majorVersion() == 1 ? requested.minorVersion() : 0;
        allocatorInfo.vulkanApiVersion = minor >= 3 ? VK_API_VERSION_1_3
            : minor == 2 ? VK_API_VERSION_1_2 : minor == 1 ? VK_API_VERSION_1_1 : VK_API_VERSION_1_0;
        const VkResult r = vmaCreateAllocator(&allocatorInfo, &context.allocator);
        if (r != VK_SUCCESS)
            return fail(context, "Cannot create memory allocator for Vulkan!",
                        fmt::format("vmaCreateAllocator failed and returned {:s}.", vkResultName(r)));
    }

    // 19. Swapchain and pipeline cache (two threads with threaded recording).
    context.pipelineCache.handle = VK_NULL_HANDLE;
    auto cacheTask = [&context] {
        return hasDeviceCapability(context, DeviceCapability::PipelineCache) ? createPipelineCache(context.pipelineCache) : true;
    };
    bool swapchainOk = false;
    bool cacheOk = false;
    if (context.threadedRecording) {
        std::thread swapchainThread([&] { swapchainOk = createSwapchain(context); });
        std::thread cacheThread([&] { cacheOk = cacheTask(); });
        swapchainThread.join();
        cacheThread.join();
    } else {
        swapchainOk = createSwapchain(context);
        cacheOk = swapchainOk && cacheTask();
    }
    if (!swapchainOk)
        return fail(context, "Cannot create swapchain for Vulkan!");
    if (!cacheOk)
        return fail(context, "Cannot create pipeline cache for Vulkan!");

    // 20. Wayland.
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && wayland[0] != '\0')
        add(context, DeviceCapability::Wayland);

    // 21. UI backend.
    if (!context.userInterface.initialize(context))
        return fail(context, "Cannot create UI backend for Vulkan!");

    // 22. Render views.
    {
        bool viewsOk = true;
        std::lock_guard lock(context.renderViews.viewsMutex);
        for (const auto& view : context.renderViews.views)
            viewsOk = view->createGpuObjects() && viewsOk;
        if (!viewsOk)
            return fail(context, "Cannot create viewport!");
    }

    // 23. Scene renderer.
    if (context.sceneRenderer == nullptr || !context.sceneRenderer->init()) {
        setRendererState(context, RendererState::None);
        context.window->hide();
        return fail(context, "Failed to create the Quorvin renderer.");
    }

    // 24. Render data of every structure, then the input actions.
    if (context.hooks.allRenderDataChanged)
        context.hooks.allRenderDataChanged();
    if (context.hooks.createInputActions)
        context.hooks.createInputActions();

    // 25. Closing warnings.
    bool hasWarnings = false;
    {
        std::lock_guard lock(gpu.messageMutex);
        hasWarnings = !gpu.warnings.empty();
    }
    if (hasWarnings) {
        const std::string report = formatDeviceReport(gpu, "");
        if (context.hooks.showWarning)
            context.hooks.showWarning(report);
        else
            qCWarning(logCategoryVulkan(), "%s", report.c_str());
        std::lock_guard lock(gpu.messageMutex);
        gpu.warnings.clear();
        gpu.errors.clear();
    }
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
    const VkResult r = vmaCreateBuffer(context.allocator, bufferInfo, allocationInfo, buffer, allocation, info);
    if (r != VK_SUCCESS)
        qCWarning(logCategoryVulkan(), "vmaCreateBuffer() returned: %s", vkResultName(r).data());
    return r;
}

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
    const VkResult r = vmaCreateImage(context.allocator, imageInfo, allocationInfo, image, allocation, info);
    if (r != VK_SUCCESS)
        qCWarning(logCategoryVulkan(), "vmaCreateImage() returned: %s", vkResultName(r).data());
    return r;
}

VkResult createImageViewChecked(VulkanContext& context, const VkImageViewCreateInfo* info, VkImageView* view)
{
    const VkResult r = context.functions->vkCreateImageView(context.device, info, nullptr, view);
    if (r != VK_SUCCESS) {
        *view = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreateImageView() returned: %s", vkResultName(r).data());
    }
    return r;
}

} // namespace Tolmerand::Vulkan
