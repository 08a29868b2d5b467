// runFrame step by step and the recording thread.
#include "vulkan/FrameDriver.h"

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions
#include <QVulkanInstance>         // presentAboutToBeQueued, presentQueued
#include <QCoreApplication>        // postEvent: the frame's end on the GUI thread

#include <algorithm>               // std::copy
#include <iterator>                // std::begin, std::end

#include "vulkan/FrameRenderer.h"    // FrameRenderer, the scene renderer's operations
#include "vulkan/FrameUi.h"          // FrameUi, the user interface's frame
#include "vulkan/FrameViews.h"       // FrameViews, the render views' update
#include "vulkan/RendererShutdown.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"
#include "vulkan/VulkanWindow.h"
#include "vulkan/WindowInput.h"      // WindowInput::clearFrameFlags

namespace Tolmerand::Vulkan {

// Drives one frame at a time from image acquisition to presentation, with a worker loop that
// records the scene when recording is threaded. runFrame moves the renderer state from Ready
// through Updating, Acquiring and Recorded to Presenting, hands two batches to the submission
// thread and returns without waiting for the GPU. endHandedFrame later collects the result, and
// endOfFrame puts the state back to Ready, without which no further frame starts. An abandoned
// acquisition leaves SwapchainRecreated instead, which the next runFrame turns into Ready.
void recordingThreadMain(WorkerControl* control)
{
    for (;;) {
        std::unique_lock lock(control->mutex);
        // The predicate is tested before sleeping and after every wake-up, so a request made
        // before the thread got here is not lost and a spurious wake-up records nothing.
        control->condition.wait(lock, [&] { return control->quitRequested.load() || control->workRequested.load(); });
        // Quitting comes before work: if both flags are set, the pending recording is dropped.
        if (control->quitRequested.load()) {
            lock.unlock();
            control->finished.store(true);
            return;
        }
        if (FrameRenderer* renderer = control->context->sceneRenderer)
            renderer->recordFrame(renderer->commandBuffer());
        // Cleared even when there was no renderer, so that a thread waiting for this flag is not
        // left hanging. The mutex is held for the whole recording and released before the
        // notification, so the woken thread can take it at once.
        control->workRequested.store(false, std::memory_order_release);
        lock.unlock();
        control->condition.notify_all();
    }
}

namespace {

void endOfFrame(VulkanContext& context)
{
    FrameStatistics& s = context.frameStatistics;
    s.frameEnd = systemClockNanoseconds();
    // Nanoseconds become microseconds here and milliseconds on the next line: 16,600,000 ns gives
    // 16,600 and then 16.6.
    s.frameDuration = static_cast<double>(s.frameEnd - s.frameStart) / 1000.0;
    s.durationMs = static_cast<float>(s.frameDuration / 1000.0);
    addFrameTime(s);
    if (context.sceneRenderer != nullptr)
        context.sceneRenderer->finishFrame();
    const size_t images = context.swapchain.images.size();
    // Moves on to the next image index, which picks the acquire semaphore of the next frame; with
    // three images, 2 is followed by 0. Without images the index is 0, which avoids a modulo by
    // zero.
    context.swapchain.imageIndex = images > 0 ? static_cast<uint32_t>((context.swapchain.imageIndex + 1) % images) : 0;
    setRendererState(context, RendererState::Ready);
}

// The queue is drained first because submitted work may still use the old swapchain images.
// Failure is only logged here; if it leaves a null swapchain handle, the next frame that gets as
// far as acquisition tries again.
void recreateAfterAcquire(VulkanContext& context)
{
    queueWaitIdle(context);
    refreshSurfaceCapabilities(context);
    if (!createSwapchain(context))
        qCWarning(logCategoryVulkan(), "Cannot recreate swapchain!");
}

// An acquisition that is abandoned: its semaphore is replaced; an image that was acquired
// first has its semaphore waited on by an empty batch, so no signal is pending when it goes.
void abandonAcquisition(VulkanContext& context, uint32_t slot, VkResult result)
{
    // A reference, so the replacement at the end lands in the slot itself.
    VkSemaphore& semaphore = context.frameSlots.acquireSemaphores[slot];
    const bool acquired = result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
    if (acquired) {
        VkSemaphoreSubmitInfo wait{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, semaphore, 0,
                                   VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0};
        VkSubmitInfo2 submit{VK_STRUCTURE_TYPE_SUBMIT_INFO_2, nullptr, 0, 1, &wait, 0, nullptr, 0, nullptr};
        queueSubmit(context, 1, &submit, VK_NULL_HANDLE);
        // The semaphore may only be destroyed once the batch waiting on it has completed.
        queueWaitIdle(context);
    }
    context.functions->vkDestroySemaphore(context.device, semaphore, nullptr);
    semaphore = createSemaphore(context.device, context.functions);
}

} // namespace

void runFrame(VulkanContext& context)
{
    // A frame in flight is ended first (its end may not have come round yet); none starts
    // before it is over.
    if (context.frameSubmission.inFlight() && !endHandedFrame(context))
        return;
    // 1–3.
    if (rendererState(context) == RendererState::SwapchainRecreated)
        setRendererState(context, RendererState::Ready);
    // Also stops a call that comes while a frame is still under way, since the state is then past
    // Ready.
    if (rendererState(context) != RendererState::Ready)
        return;
    FrameStatistics& stats = context.frameStatistics;
    stats.frameStart = systemClockNanoseconds();
    stats.frameInterval = static_cast<double>(stats.frameStart - stats.previousStart) / 1000.0;
    stats.previousStart = stats.frameStart;
    if (context.sceneRenderer == nullptr || context.surface.handle == VK_NULL_HANDLE)
        return;
    QVulkanDeviceFunctions* f = context.functions;

    // 4. Renderer re-creation.
    if (context.recreateRendererRequested != 0) {
        setRendererState(context, RendererState::TearingDown);
        // The GPU may still be using the renderer's resources, so the device must be idle before
        // they are released. The preset and pipeline cache hooks run between release and init,
        // while no renderer resources are live.
        deviceWaitIdle(context);
        context.sceneRenderer->release();
        context.recreateRendererRequested = 0;
        if (context.hooks.installPresetFiles)
            context.hooks.installPresetFiles();
        if (context.hooks.checkPipelineCacheFile)
            context.hooks.checkPipelineCacheFile();
        setRendererState(context, RendererState::None);
        if (!context.sceneRenderer->init()) {
            if (context.hooks.showFatalError)
                context.hooks.showFatalError("Cannot recreate Vulkan renderer!");
            else
                qCCritical(logCategoryVulkan(), "Cannot recreate Vulkan renderer!");
            shutdownRenderer(context);
            return;
        }
        setRendererState(context, RendererState::Ready);
    }

    // 5–7.
    setRendererState(context, RendererState::Updating);
    // Handled before the views update and before acquisition, so that both work with the state
    // after the resize.
    if (context.resizePending != 0) {
        handleWindowResize(context);
        if (context.views != nullptr)
            context.views->redrawAll();
    }
    if (context.views != nullptr)
        context.views->update();
    context.sceneRenderer->beginFrame();

    // 8. Hidden or minimised: no image, no UI frame, no submission.
    VulkanWindow* window = context.window;
    // beginFrame has already run, so endOfFrame is still called: it finishes the renderer's frame,
    // takes the timing and returns the state to Ready.
    if (window == nullptr || !window->isExposed() || (window->windowStates() & Qt::WindowMinimized)) {
        endOfFrame(context);
        return;
    }

    // 9–10. Acquisition.
    setRendererState(context, RendererState::Acquiring);
    SwapchainState& sc = context.swapchain;
    if (sc.handle == VK_NULL_HANDLE) { // an earlier re-creation failed: try again
        recreateAfterAcquire(context);
        setRendererState(context, RendererState::SwapchainRecreated);
        return;
    }
    // Kept in its own variable because the acquisition overwrites sc.imageIndex, while the scene
    // batch must wait on the very semaphore passed here. With three slots, going in with index 0
    // and getting image 2 gives acquireSlot 0 but slot 2 below.
    const uint32_t acquireSlot = sc.imageIndex % context.frameSlots.count();
    const VkResult acquired = context.deviceFunctions.vkAcquireNextImageKHR(
        context.device, sc.handle, 200'000'000, context.frameSlots.acquireSemaphores[acquireSlot], VK_NULL_HANDLE,
        &sc.imageIndex);
    if (acquired == VK_SUBOPTIMAL_KHR)
        ++sc.suboptimalCount;
    // Suboptimal images are still drawn and presented for the first four counts; the fifth takes
    // this branch. A timeout after the 200 ms limit also comes here, but by itself it does not
    // recreate the swapchain.
    if (!((acquired == VK_SUCCESS || acquired == VK_SUBOPTIMAL_KHR) && sc.suboptimalCount <= 4)) {
        // Past four suboptimal frames a failed re-creation is retried whatever the result.
        const bool recreate = acquired == VK_ERROR_OUT_OF_DATE_KHR || acquired == VK_SUBOPTIMAL_KHR || sc.suboptimalCount > 4;
        abandonAcquisition(context, acquireSlot, acquired);
        // Goes back to an index that selects a valid slot next time; max keeps the modulo defined
        // when there are no images.
        if (acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR)
            sc.imageIndex = acquireSlot % std::max<size_t>(1, sc.images.size()); // not overwritten by a failure
        if (recreate)
            recreateAfterAcquire(context);
        setRendererState(context, RendererState::SwapchainRecreated);
        return;
    }
    const uint32_t image = sc.imageIndex;
    const uint32_t slot = image % context.frameSlots.count();

    // 11–14. The UI frame.
    FrameUi* ui = context.ui;
    // A uiScale of zero or less means none is set, and the window's device pixel ratio is used. A
    // scale of 1.5 passes 90 to drawFrame.
    const float scale = window->uiScale > 0.0f ? window->uiScale : window->pixelRatioTracker.devicePixelRatio;
    if (ui != nullptr) {
        if (context.hooks.beginUiFrame)
            context.hooks.beginUiFrame();
        ui->drawFrame(static_cast<float>(context.surface.extent.width),
                      static_cast<float>(context.surface.extent.height), 60.0f * scale);
        ui->applyCursor(*window);
    }

    // 15. Scene recording and UI finishing.
    if (context.threadedRecording) {
        // Scene and UI workers run in parallel from here. The UI worker is waited for before its
        // pass is recorded, the scene worker only just before submission, so the GUI thread
        // records the pass meanwhile.
        requestWork(context.recordingThread);
        if (ui != nullptr)
            requestWork(ui->workerControl());
    } else {
        context.sceneRenderer->recordFrame(context.sceneRenderer->commandBuffer());
        if (ui != nullptr)
            ui->render();
        if (window->viewportController != nullptr)
            window->viewportController->clearFrameFlags();
    }

    // 16–20. The UI pass in the slot's command buffer.
    const VkResult reset = f->vkResetCommandPool(context.device, context.frameSlots.commandPools[slot], 0);
    if (reset != VK_SUCCESS)
        qCCritical(logCategoryVulkan(), "vkResetCommandPool() returned %s", vkResultName(reset).data());
    if (context.threadedRecording && ui != nullptr)
        waitForWorker(ui->workerControl());
    VkCommandBuffer commandBuffer = context.frameSlots.commandBuffers[slot];
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                   VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    f->vkBeginCommandBuffer(commandBuffer, &begin);
    // Without a UI the buffer stays empty but is still submitted, so the scene semaphore is
    // consumed and the render semaphore signalled as usual.
    if (ui != nullptr)
        ui->recordPass(commandBuffer, image < sc.images.size() ? sc.images[image] : VK_NULL_HANDLE,
                       image < sc.views.size() ? sc.views[image] : VK_NULL_HANDLE);
    f->vkEndCommandBuffer(commandBuffer);
    setRendererState(context, RendererState::Recorded);

    // 21. Two batches: scene after the acquisition, UI after the scene.
    VkSemaphoreSubmitInfo waits[2] = {
        {VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, context.frameSlots.acquireSemaphores[acquireSlot], 0,
         VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0},
        {VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, context.frameSlots.sceneDoneSemaphores[slot], 0,
         VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0}};
    VkSemaphoreSubmitInfo signals[2] = {
        {VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, context.frameSlots.sceneDoneSemaphores[slot], 0,
         VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0},
        {VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, context.frameSlots.renderDoneSemaphores[slot], 0,
         VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0}};
    VkCommandBufferSubmitInfo buffers[2] = {
        {VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO, nullptr, context.sceneRenderer->commandBuffer(), 0},
        {VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO, nullptr, commandBuffer, 0}};

    // 22. Threaded: the scene buffer must be finished before it is submitted.
    if (context.threadedRecording)
        waitForWorker(context.recordingThread);

    // 23–33. The submission, presentation and fence wait go to the submission thread; the
    // GUI thread returns to its events and ends the frame once the fence has signalled.
    HandedFrame handed;
    // The arrays are locals of this function, while submission happens on another thread, so the
    // handed frame holds its own copies.
    std::copy(std::begin(waits), std::end(waits), handed.waits);
    std::copy(std::begin(signals), std::end(signals), handed.signals);
    std::copy(std::begin(buffers), std::end(buffers), handed.buffers);
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO, nullptr, 0};
    const VkResult fenceResult = f->vkCreateFence(context.device, &fenceInfo, nullptr, &handed.fence);
    if (fenceResult != VK_SUCCESS) {
        handed.fence = VK_NULL_HANDLE; // the frame waits for the idle queue instead
        qCWarning(logCategoryVulkan(), "vkCreateFence returned %s", vkResultName(fenceResult).data());
    }
    handed.swapchain = sc.handle;
    handed.image = image;
    handed.presentWait = hasDeviceCapability(context, DeviceCapability::PresentWait);
    // Present ids must grow within a swapchain, so the counter is raised before use and only when
    // an id is really sent.
    if (handed.presentWait)
        handed.presentId = ++sc.presentId;
    setRendererState(context, RendererState::Presenting);
    if (context.instance != nullptr)
        context.instance->instance.presentAboutToBeQueued(window);
    // The callback only posts an event, which Qt allows from any thread, and Qt then owns and
    // deletes it. The window must still exist when it runs.
    context.frameSubmission.hand(context, handed, [window] {
        QCoreApplication::postEvent(window, new QEvent(frameEndedEventType()));
    });
}

bool endHandedFrame(VulkanContext& context)
{
    VkResult submitted = VK_SUCCESS;
    VkFence fence = VK_NULL_HANDLE;
    // False means the frame is still running and nothing has been touched, so the caller can
    // simply ask again later.
    if (!context.frameSubmission.takeEnded(submitted, fence))
        return false;
    if (fence != VK_NULL_HANDLE)
        context.functions->vkDestroyFence(context.device, fence, nullptr);
    // Only negative results are errors; positive codes such as VK_SUBOPTIMAL_KHR carry on as a
    // normal end. After an error endOfFrame is skipped, yet the answer is true because the frame
    // is over.
    if (submitted < 0) {
        reportSubmitFailure(context, submitted);
        return true;
    }
    if (context.instance != nullptr && context.window != nullptr)
        context.instance->instance.presentQueued(context.window);
    // Picking is read back only now, when the GPU has finished the frame, and before endOfFrame
    // lets another one start.
    context.sceneRenderer->readBackPicking();
    endOfFrame(context);
    return true;
}

} // namespace Tolmerand::Vulkan
