// The submission, presentation and fence wait of a recorded frame, on a thread of their own.
// A software GPU runs the whole frame inside vkQueueSubmit and a hardware one is waited for at
// the frame's fence: on the GUI thread either holds every input, the close button included, for
// as long as the frame takes (a minute for some large structures). The GUI thread hands the
// recorded frame over and goes back to its events; once the fence has signalled, the end of the
// frame (picking read-back, settling, the next frame) runs on the GUI thread again.
// Exactly one frame is in flight: nothing records into its command buffers or writes what it
// reads until its end has run, and deviceWaitIdle/queueWaitIdle wait for it first.
#pragma once
#include <condition_variable> // std::condition_variable
#include <cstdint>            // uint32_t, uint64_t
#include <functional>         // std::function
#include <mutex>              // std::mutex
#include <thread>             // std::thread
#include <vulkan/vulkan_core.h>

namespace Tolmerand::Vulkan {

struct VulkanContext;

// The two batches of a frame (scene after the acquisition, UI after the scene) and its
// presentation, as runFrame hands them over.
struct HandedFrame {
    VkSemaphoreSubmitInfo waits[2]{};
    VkSemaphoreSubmitInfo signals[2]{};
    VkCommandBufferSubmitInfo buffers[2]{};
    VkFence fence = VK_NULL_HANDLE; // null: the thread waits for the idle queue instead
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    uint32_t image = 0;
    bool presentWait = false;        // VK_KHR_present_wait: wait until the image is shown
    uint64_t presentId = 0;
};

class FrameSubmission {
public:
    FrameSubmission() = default;
    FrameSubmission(const FrameSubmission&) = delete;
    FrameSubmission& operator=(const FrameSubmission&) = delete;
    ~FrameSubmission();

    // GUI thread: hands a recorded frame to the thread (started on the first call);
    // `ended` runs on the submission thread once the frame is over, to tell the GUI thread.
    void hand(VulkanContext& context, const HandedFrame& frame, std::function<void()> ended);
    // A frame was handed and its end has not been taken yet.
    [[nodiscard]] bool inFlight();
    // Blocks until a handed frame is over on the GPU (its end may still be owed); at once when
    // none is. Never called on the submission thread.
    void waitUntilOver();
    // The end of a frame that is over, once: false while none is over or it was taken already.
    // `submitted` is the submission's result, `fence` the handed fence (the caller destroys it).
    bool takeEnded(VkResult& submitted, VkFence& fence);
    // Ends the thread (after the frame in flight); a frame's end not taken by then is dropped
    // and its fence returned through `fence` for the caller to destroy.
    void stop(VkFence& fence);

private:
    void run(VulkanContext& context);
    void submitHanded(VulkanContext& context);   // the handed frame, on the calling thread

    std::mutex mutex_;
    std::condition_variable condition_;
    std::thread thread_;
    HandedFrame frame_;
    std::function<void()> ended_;
    VkResult submitted_ = VK_SUCCESS;
    bool handed_ = false; // waiting for, or inside, its submission and fence wait
    bool over_ = false;   // over on the GPU, its end not yet taken
    bool quit_ = false;
};

} // namespace Tolmerand::Vulkan
