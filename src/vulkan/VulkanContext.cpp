// The context's state machine, capability set, submission failure report and target registry.
#include "vulkan/VulkanContext.h"

#include <algorithm>               // std::remove_if
#include <fmt/format.h>            // fmt::format
#include <thread>                  // std::thread
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "threads/ThreadStart.h"         // tryStartThread
#include "vulkan/FrameDriver.h"
#include "vulkan/FrameUi.h"
#include "vulkan/resources/RenderTarget.h"
#include "vulkan/VulkanLog.h"           // logCategoryVulkan
#include "vulkan/VulkanResult.h"
#include "vulkan/VulkanWindow.h"

namespace Tolmerand::Vulkan {

// Each sub-record gets the address of this object, so the context has to stay where it was built;
// copying is deleted because a copy's records would still point at the first one.
VulkanContext::VulkanContext()
{
    pipelineCache.context = this;
    deviceFunctions.context = this;
    commandPools.context = this;
    surface.context = this;
    swapchain.context = this;
    renderTargetSize.context = this;
    recordingThread.context = this;
}

namespace {

// The recording thread and the UI worker, both or neither. When one cannot be made (too little
// memory or address space, the thread limit) the frames are recorded on the render thread, as
// with threaded recording turned off, and the log says why.
bool startRecordingThreads(VulkanContext& context, FrameUi* ui)
{
    std::thread recording;
    // The thread keeps only the address of the control inside the context, so the context must
    // outlive it.
    if (!tryStartThread(recording, [control = &context.recordingThread] { recordingThreadMain(control); })) {
        qCWarning(logCategoryVulkan(), "No thread could be made for recording: frames are recorded on the render thread.");
        return false;
    }
    // Once detached, the thread can no longer be joined; its end is known only through its
    // control, which is why stopWorkerThreads has to run before the context goes away.
    recording.detach();
    if (ui == nullptr)
        return true;
    std::thread worker;
    if (!tryStartThread(worker, [ui] { ui->runWorker(); })) {
        qCWarning(logCategoryVulkan(), "No thread could be made for the interface worker: frames are recorded on "
                                         "the render thread.");
        // The recording thread is already running by now, so it is stopped again to keep the pair
        // both or neither.
        stopWorker(context.recordingThread);
        return false;
    }
    worker.detach();
    return true;
}

}  // namespace

void initializeVulkanContext(VulkanContext& context, GpuInstance& gpu, PhysicalDeviceRecord* chosen,
                             const VulkanSettings& settings, VulkanWindow* window, FrameRenderer* renderer,
                             FrameViews* views, FrameUi* ui)
{
    context.instance = &gpu;
    context.physicalDevice = chosen;
    context.settings = settings;
    context.window = window;
    context.sceneRenderer = renderer;
    context.views = views;
    context.ui = ui;
    // Set before the threads start further down, so the worker finds its context from its first
    // step.
    if (ui != nullptr)
        ui->workerControl().context = &context;
    if (window != nullptr) {
        // The window may have been built before the context knew its instance and settings.
        if (window->vulkanInstance() == nullptr && !window->handle())
            window->setVulkanInstance(&gpu.instance);
        // The window's constructor computed this from whatever settings the context held then, so
        // it is computed again: 3.0 becomes 2.0, 0.2 becomes 0.5, and 0 stays 0.
        window->uiScale = windowUiScale(settings.uiScale);
    }
    context.renderTargetSize.width = 1920;
    context.renderTargetSize.height = 1080;
    context.renderTargetSize.adaptive = settings.enableAdaptiveResize;
    initFrameStatistics(context.frameStatistics);
    // With the setting off, the && stops before any thread is tried; a failed start ends in the
    // same unthreaded state.
    context.threadedRecording = settings.enableThreadedRecording && startRecordingThreads(context, ui);
    if (context.threadedRecording) {
        addDeviceCapability(context, DeviceCapability::ThreadedRecording);
    } else {
        // No thread is left to report its own end, so both controls are marked finished by hand
        // for code that later waits on them.
        context.recordingThread.finished = true;
        if (ui != nullptr)
            ui->workerControl().finished = true;
    }
}

void stopWorkerThreads(VulkanContext& context)
{
    stopWorker(context.recordingThread);
    if (context.ui != nullptr)
        stopWorker(context.ui->workerControl());
}

RendererState rendererState(const VulkanContext& context)
{
    return context.rendererState.load();
}

bool rendererCreated(const VulkanContext& context)
{
    // TearingDown still counts as created, because only the two states before Ready are excluded.
    const RendererState state = rendererState(context);
    return state != RendererState::None && state != RendererState::Creating;
}

void setRendererState(VulkanContext& context, RendererState state)
{
    if (context.rendererState.load() != state)
        context.rendererState.exchange(state);
}

void addDeviceCapability(VulkanContext& context, DeviceCapability value)
{
    std::lock_guard lock(*context.capabilities.mutex);
    context.capabilities.values.insert(static_cast<uint8_t>(value));
}

void removeDeviceCapability(VulkanContext& context, DeviceCapability value)
{
    std::lock_guard lock(*context.capabilities.mutex);
    context.capabilities.values.erase(static_cast<uint8_t>(value));
}

bool hasDeviceCapability(const VulkanContext& context, DeviceCapability value)
{
    return context.capabilities.values.count(static_cast<uint8_t>(value)) != 0;
}

void reportSubmitFailure(VulkanContext& context, VkResult result)
{
    if (context.instance != nullptr)
        appendVulkanMessage(*context.instance,
                            fmt::format("{:s} failed and returned {:s}.", "vkQueueSubmit2", vkResultName(result)));
    // Nothing is thrown: the window checks this flag around its frames and then leaves the event
    // loop. Without an instance the message is dropped, but the quit is still requested.
    context.quitRequested = 1;
}

std::shared_ptr<RenderTarget> registerRenderTarget(VulkanContext& context, RenderTarget* target)
{
    if (target == nullptr)
        return {};
    // The deleter goes with the last reference, wherever that is held, so a holder can keep the
    // object alive after the registry has dropped its entry.
    std::shared_ptr<RenderTarget> owned(target, [](RenderTarget* t) {
        t->destroy();
        delete t;
    });
    // The mutex is not recursive, so a caller must not already hold it here, unlike in
    // unregisterRenderTarget, which expects it held.
    std::lock_guard lock(context.renderTargets.mutex);
    context.renderTargets.targets.push_back(owned);
    return owned;
}

void unregisterRenderTarget(VulkanContext& context, RenderTarget* target)
{
    auto& targets = context.renderTargets.targets;
    bool found = false;
    targets.erase(std::remove_if(targets.begin(), targets.end(), [&](const std::shared_ptr<RenderTarget>& entry) {
                      const bool match = entry.get() == target;
                      found = found || match;
                      return match;
                  }), targets.end());
    if (found && target != nullptr)
        target->destroy();
}

void deviceWaitIdle(VulkanContext& context)
{
    if (context.device == VK_NULL_HANDLE || context.functions == nullptr)
        return;
    context.frameSubmission.waitUntilOver(); // its present and fence wait need the queue too
    // Locked only after the wait above: held earlier, it would block the submit or present that
    // the frame in flight still has to make, and the wait would never end. For the same reason the
    // caller must not hold it.
    std::lock_guard lock(context.queueMutex);
    context.functions->vkDeviceWaitIdle(context.device);
}

void queueWaitIdle(VulkanContext& context)
{
    if (context.queue == VK_NULL_HANDLE || context.functions == nullptr)
        return;
    // Same order as in deviceWaitIdle: first the frame, then the lock.
    context.frameSubmission.waitUntilOver();
    std::lock_guard lock(context.queueMutex);
    context.functions->vkQueueWaitIdle(context.queue);
}

const VkPhysicalDeviceLimits& deviceLimits(const VulkanContext& context)
{
    // Static, so the returned reference stays valid. Until a GPU is chosen every limit reads as
    // zero, which matters to a caller that divides by an alignment or takes a limit as a maximum.
    static const VkPhysicalDeviceLimits none{};
    return context.physicalDevice != nullptr ? context.physicalDevice->properties.limits : none;
}

} // namespace Tolmerand::Vulkan
