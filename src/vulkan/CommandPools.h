// Frame slots, the timeline semaphore, the per-thread transient command pools and the
// immediate submission used by uploads and set-up work from any thread.
#pragma once
#include <cstdint>               // uint32_t, uint64_t
#include <deque>                 // std::deque
#include <functional>            // std::function
#include <mutex>                 // std::mutex
#include <unordered_map>         // std::unordered_map
#include <vector>                // std::vector
#include <utility>               // std::pair
#include <vulkan/vulkan_core.h>  // Vulkan types

class QVulkanDeviceFunctions;

namespace Tolmerand::Vulkan {

struct VulkanContext;

// Buffers handed back by one thread, oldest first, each with the timeline value its work signals.
struct ThreadCommandBuffers {
    VkCommandPool pool = VK_NULL_HANDLE;
    std::deque<std::pair<VkCommandBuffer, uint64_t>> released;
};

struct CommandPoolSet {
    VulkanContext* context = nullptr;
    VkCommandPool fixedPools[3] = {VK_NULL_HANDLE, VK_NULL_HANDLE, VK_NULL_HANDLE};
    VkCommandPoolCreateInfo fixedPoolInfo{};
    std::mutex mutex; // guards threadPools
    std::unordered_map<uint64_t, ThreadCommandBuffers> threadPools; // by kernel thread id
};

// Per swapchain image: a pool with one primary buffer and the scene-done and render-done
// semaphores. Acquire semaphores are indexed by the frame counter, so there is one per image too.
struct FrameSlots {
    static constexpr uint32_t kMinSlots = 4;
    std::vector<VkCommandPool> commandPools;
    std::vector<VkCommandBuffer> commandBuffers;
    std::vector<VkSemaphore> acquireSemaphores;
    std::vector<VkSemaphore> sceneDoneSemaphores;
    std::vector<VkSemaphore> renderDoneSemaphores;
    uint32_t count() const { return static_cast<uint32_t>(commandPools.size()); }
};

VkSemaphore createSemaphore(VkDevice device, QVulkanDeviceFunctions* functions);
VkCommandPool createQueueCommandPool(VulkanContext& context, uint32_t queueFamilyIndex);
VkCommandBuffer allocateCommandBuffer(VulkanContext& context, VkCommandPool pool);
void getDeviceQueue(VulkanContext& context);
[[nodiscard]] bool createCommandPool(CommandPoolSet& set);
// The timeline semaphore and kMinSlots frame slots.
[[nodiscard]] bool createFrameResources(VulkanContext& context);
// Grows or shrinks the frame slots to `count` (at least kMinSlots); the device must be idle.
[[nodiscard]] bool resizeFrameSlots(VulkanContext& context, uint32_t count);
void destroyFrameSlots(VulkanContext& context);
VkResult waitTimeline(VulkanContext& context, VkSemaphore semaphore, uint64_t value);
VkCommandBuffer acquireThreadCommandBuffer(CommandPoolSet& set, VkSemaphore timeline);
void returnThreadCommandBuffer(CommandPoolSet& set, VkCommandBuffer buffer, uint64_t value);
// Records `recorder` into the calling thread's transient buffer, submits, waits; true on success.
[[nodiscard]] bool submitImmediate(VulkanContext& context, const std::function<void(VkCommandBuffer)>& recorder);
// vkQueueSubmit2 under the context's queue mutex.
VkResult queueSubmit(VulkanContext& context, uint32_t count, const VkSubmitInfo2* submits, VkFence fence);
// Submits `buffer` signalling the next timeline value (stored in *value), under the queue mutex.
VkResult submitSignallingTimeline(VulkanContext& context, VkCommandBuffer buffer, uint64_t* value);
void destroyCommandPools(CommandPoolSet& set);

} // namespace Tolmerand::Vulkan
