// The Vulkan state of one pass of the restart loop: instance record, chosen GPU, device, queue,
// function tables, allocator, surface and swapchain, frame slots, timeline, command pools,
// renderer state and the requests other code makes of the frame driver. The Application owns
// it as its first member; every GPU object keeps a pointer named `context` to it.
// Layering: vulkan/ may use settings/ and vma/; the layers above reach it, and it calls
// them only through the interfaces it declares (FrameRenderer, FrameViews, FrameUi, WindowInput).
#pragma once
#include <atomic>              // std::atomic
#include <cstdint>             // uint32_t, uint64_t
#include <memory>              // std::shared_ptr
#include <mutex>               // std::mutex
#include <string>              // std::string
#include <vector>              // std::vector
#include <vulkan/vulkan_core.h> // Vulkan types

#include "vulkan/CommandPools.h"           // CommandPoolSet, FrameSlots
#include "vulkan/DeviceCapability.h"       // DeviceCapability, DeviceCapabilitySet
#include "vulkan/FrameStatistics.h"        // FrameStatistics
#include "vulkan/FrameSubmission.h"        // FrameSubmission
#include "vulkan/GpuInstance.h"            // GpuInstance, PhysicalDeviceRecord
#include "vulkan/Swapchain.h"              // SurfaceState, SwapchainState, RenderTargetSize
#include "vulkan/VulkanSettings.h"         // VulkanSettings, PlatformHooks
#include "vulkan/WorkerControl.h"          // WorkerControl
#include "vma/VulkanMemoryAllocator.h" // VmaAllocator

class QVulkanDeviceFunctions;

namespace Tolmerand::Vulkan {

class FrameRenderer;
class FrameUi;
class FrameViews;
class VulkanWindow;
class RenderTarget;

enum class RendererState : int32_t {
    None = 0, Creating = 1, Ready = 2, SwapchainRecreated = 3, Updating = 4, Acquiring = 5,
    Recorded = 6, Presenting = 8, TearingDown = 16,
};

struct PipelineCacheRecord {
    VulkanContext* context = nullptr;
    VkPipelineCache handle = VK_NULL_HANDLE;
};

// The device-level entry points QVulkanDeviceFunctions (Vulkan 1.2) does not offer.
struct DeviceFunctions {
    VulkanContext* context = nullptr;
    PFN_vkCreateSwapchainKHR vkCreateSwapchainKHR = nullptr;
    PFN_vkDestroySwapchainKHR vkDestroySwapchainKHR = nullptr;
    PFN_vkAcquireNextImageKHR vkAcquireNextImageKHR = nullptr;
    PFN_vkGetSwapchainImagesKHR vkGetSwapchainImagesKHR = nullptr;
    PFN_vkQueuePresentKHR vkQueuePresentKHR = nullptr;
    PFN_vkCmdBeginRendering vkCmdBeginRendering = nullptr;
    PFN_vkCmdEndRendering vkCmdEndRendering = nullptr;
    PFN_vkCmdPipelineBarrier2 vkCmdPipelineBarrier2 = nullptr;
    PFN_vkCmdWriteTimestamp2 vkCmdWriteTimestamp2 = nullptr;
    PFN_vkQueueSubmit2 vkQueueSubmit2 = nullptr;
    PFN_vkCmdSetCullMode vkCmdSetCullMode = nullptr;
    PFN_vkCmdSetDepthTestEnable vkCmdSetDepthTestEnable = nullptr;
    PFN_vkCmdSetDepthWriteEnable vkCmdSetDepthWriteEnable = nullptr;
    PFN_vkCmdPushDescriptorSetKHR vkCmdPushDescriptorSetKHR = nullptr;
    PFN_vkWaitForPresentKHR vkWaitForPresentKHR = nullptr;
};

struct RenderTargetRegistry {
    std::mutex mutex;
    std::vector<std::shared_ptr<RenderTarget>> targets;
};

struct VulkanContext {
    VulkanContext();
    VulkanContext(const VulkanContext&) = delete;
    VulkanContext& operator=(const VulkanContext&) = delete;

    GpuInstance* instance = nullptr;
    PhysicalDeviceRecord* physicalDevice = nullptr;
    PipelineCacheRecord pipelineCache;
    std::atomic<RendererState> rendererState{RendererState::None};
    DeviceFunctions deviceFunctions;
    CommandPoolSet commandPools;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    QVulkanDeviceFunctions* functions = nullptr;
    // Bring-up records.
    VkDeviceCreateInfo deviceCreateInfo{};
    std::vector<const char*> deviceExtensions;
    VkPhysicalDevicePresentIdFeaturesKHR presentIdFeatures{};
    VkPhysicalDevicePresentWaitFeaturesKHR presentWaitFeatures{};
    VkPhysicalDeviceIndexTypeUint8FeaturesEXT indexTypeUint8Enabled{};
    std::mutex queueMutex;       // serialises every submit, present and wait-idle on `queue`
    VulkanSettings settings;     // the "Vulkan.*" values of this pass
    PlatformHooks hooks;         // the shell's side of events, dialogs and settings writes
    DeviceCapabilitySet capabilities;
    VmaAllocator allocator = nullptr;
    FrameUi* ui = nullptr;       // the in-window user interface (the Application's member)
    RenderTargetRegistry renderTargets;
    SurfaceState surface;
    SwapchainState swapchain;
    RenderTargetSize renderTargetSize;
    FrameRenderer* sceneRenderer = nullptr;
    VulkanWindow* window = nullptr;
    FrameStatistics frameStatistics;
    FrameViews* views = nullptr; // the render views (the Application's list)
    WorkerControl recordingThread;
    std::atomic<int32_t> resizePending{0};
    std::atomic<int32_t> recreateRendererRequested{0};
    std::atomic<int32_t> quitRequested{0};
    std::atomic<int32_t> forceSwapchainRecreation{0};
    FrameSlots frameSlots;
    VkSemaphore timelineSemaphore = VK_NULL_HANDLE;
    std::atomic<uint64_t> timelineValue{0};
    bool threadedRecording = false;
    // Last: its thread is joined before any other member goes.
    FrameSubmission frameSubmission;
};

// The construction steps of the Application for its context: settings, render-target extent,
// frame statistics, threaded recording (starts and detaches the recording thread and the UI
// worker, adds ThreadedRecording). `window`, `renderer`, `views` and `ui` are the Application's
// members; each may be null (tests that need only part of the platform).
void initializeVulkanContext(VulkanContext& context, GpuInstance& gpu, PhysicalDeviceRecord* chosen,
                             const VulkanSettings& settings, VulkanWindow* window, FrameRenderer* renderer,
                             FrameViews* views, FrameUi* ui);
// Tells the recording thread and the UI worker to quit and waits for both (100 ms polls).
void stopWorkerThreads(VulkanContext& context);

RendererState rendererState(const VulkanContext& context);
// Whether the renderer exists: past None and Creating (the device and its objects are there).
bool rendererCreated(const VulkanContext& context);
void setRendererState(VulkanContext& context, RendererState state);
void addDeviceCapability(VulkanContext& context, DeviceCapability value);
void removeDeviceCapability(VulkanContext& context, DeviceCapability value);
bool hasDeviceCapability(const VulkanContext& context, DeviceCapability value);
// Appends "vkQueueSubmit2 failed and returned {name}." to the error list and sets quitRequested.
void reportSubmitFailure(VulkanContext& context, VkResult result);
// Takes ownership of a new target; the deleter destroys its Vulkan objects first. Null → empty.
std::shared_ptr<RenderTarget> registerRenderTarget(VulkanContext& context, RenderTarget* target);
// Called with the registry mutex held: removes every entry of `target` and destroys its objects.
void unregisterRenderTarget(VulkanContext& context, RenderTarget* target);
// vkDeviceWaitIdle under the queue mutex (no-op without a device), after the frame in flight.
void deviceWaitIdle(VulkanContext& context);
void queueWaitIdle(VulkanContext& context);
// The swapchain/GPU objects' current device limits.
const VkPhysicalDeviceLimits& deviceLimits(const VulkanContext& context);

} // namespace Tolmerand::Vulkan
