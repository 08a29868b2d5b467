/*
 * Carries a recorded frame through submission, presentation and the wait for its end on a separate
 * thread. The GUI thread stores the frame with hand, the thread works on a copy of it, and
 * takeEnded gives the result back. Under the mutex a frame goes from handed_ to over_ to neither,
 * and the next hand may come only after that.
 */
#include "vulkan/FrameSubmission.h"

#include <QVulkanDeviceFunctions>  // vkWaitForFences, vkQueueWaitIdle

#include "threads/ThreadStart.h"          // tryStartThread
#include "vulkan/CommandPools.h"   // queueSubmit
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

FrameSubmission::~FrameSubmission()
{
    VkFence fence = VK_NULL_HANDLE;
    stop(fence); // the device is gone by now: a fence left over is gone with it
}

void FrameSubmission::hand(VulkanContext& context, const HandedFrame& frame, std::function<void()> ended)
{
    bool started = true;
    {
        std::lock_guard lock(mutex_);
        frame_ = frame;
        ended_ = std::move(ended);
        submitted_ = VK_SUCCESS;
        handed_ = true;
        over_ = false;
        if (!thread_.joinable()) {
            quit_ = false;
            // The new thread blocks on the mutex held here, and then finds handed_ already set, so
            // the first frame needs no notification.
            started = tryStartThread(thread_, [this, &context] { run(context); });
        }
    }
    if (!started) {
        // No thread could be made (too little memory or address space): this frame is submitted
        // here, holding the GUI thread for its length, and the next frame tries again.
        submitHanded(context);
        return;
    }
    condition_.notify_all();
}

bool FrameSubmission::inFlight()
{
    std::lock_guard lock(mutex_);
    return handed_ || over_;
}

void FrameSubmission::waitUntilOver()
{
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return !handed_; });
}

bool FrameSubmission::takeEnded(VkResult& submitted, VkFence& fence)
{
    std::lock_guard lock(mutex_);
    if (!over_)
        return false;
    // Clearing over_ makes the end available once; the fence now belongs to the caller.
    over_ = false;
    submitted = submitted_;
    fence = frame_.fence;
    frame_.fence = VK_NULL_HANDLE;
    return true;
}

void FrameSubmission::stop(VkFence& fence)
{
    {
        std::unique_lock lock(mutex_);
        // A frame in flight is finished before quit_ is set, so its fence is no longer in use when
        // it is returned.
        condition_.wait(lock, [this] { return !handed_; });
        quit_ = true;
        fence = over_ ? frame_.fence : VK_NULL_HANDLE;
        frame_.fence = VK_NULL_HANDLE;
        over_ = false;
    }
    condition_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FrameSubmission::run(VulkanContext& context)
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            condition_.wait(lock, [this] { return quit_ || handed_; });
            // Testing handed_ and not quit_ means that a frame already handed is still submitted
            // before the thread ends.
            if (!handed_)
                return;
        }
        submitHanded(context);
    }
}

void FrameSubmission::submitHanded(VulkanContext& context)
{
    {
        HandedFrame frame;
        {
            std::lock_guard lock(mutex_);
            // Working on a copy leaves the mutex free during the long GPU wait, so inFlight
            // answers at once.
            frame = frame_;
        }
        VkSubmitInfo2 batches[2] = {
            {VK_STRUCTURE_TYPE_SUBMIT_INFO_2, nullptr, 0, 1, &frame.waits[0], 1, &frame.buffers[0], 1, &frame.signals[0]},
            {VK_STRUCTURE_TYPE_SUBMIT_INFO_2, nullptr, 0, 1, &frame.waits[1], 1, &frame.buffers[1], 1, &frame.signals[1]}};
        const VkResult submitted = queueSubmit(context, 2, batches, frame.fence);
        // Error codes are negative. After a failed submission the fence would never signal, so
        // presentation and waits are skipped and only the result is passed on.
        if (submitted >= 0) {
            VkPresentIdKHR presentId{VK_STRUCTURE_TYPE_PRESENT_ID_KHR, nullptr, 1, &frame.presentId};
            VkPresentInfoKHR present{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR, frame.presentWait ? &presentId : nullptr, 1,
                                     &frame.signals[1].semaphore, 1, &frame.swapchain, &frame.image, nullptr};
            {
                std::lock_guard lock(context.queueMutex);
                context.deviceFunctions.vkQueuePresentKHR(context.queue, &present); // out-of-date shows at the next acquire
            }
            // The timeout is in nanoseconds, so this waits at most 100 ms for the image to be
            // shown.
            if (frame.presentWait && context.deviceFunctions.vkWaitForPresentKHR != nullptr)
                context.deviceFunctions.vkWaitForPresentKHR(context.device, frame.swapchain, frame.presentId, 100'000'000);
            if (frame.fence != VK_NULL_HANDLE) {
                context.functions->vkWaitForFences(context.device, 1, &frame.fence, VK_TRUE, UINT64_MAX);
            } else {
                // Vulkan wants access to a queue serialised, and the idle wait counts as access,
                // hence the queue lock.
                std::lock_guard lock(context.queueMutex);
                context.functions->vkQueueWaitIdle(context.queue);
            }
        }
        std::function<void()> ended;
        {
            std::lock_guard lock(mutex_);
            submitted_ = submitted;
            // Both flags change under one lock; otherwise inFlight could report no frame between
            // the two.
            handed_ = false;
            over_ = true;
            // The callback is moved out and called after the lock is released, so it may call back
            // into this class without a deadlock.
            ended = std::move(ended_);
        }
        condition_.notify_all();
        if (ended)
            ended();
    }
}

} // namespace Tolmerand::Vulkan
