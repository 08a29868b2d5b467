// Frame slots, timeline semaphore, per-thread transient pools and immediate submission.
#include "vulkan/CommandPools.h"

#include <sys/syscall.h>           // SYS_gettid
#include <unistd.h>                // syscall
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"
#include "vulkan/VulkanResult.h"

namespace Tolmerand::Vulkan {

namespace {

// Hands out command buffers and semaphores in two forms: frame slots held in parallel vectors, and
// transient buffers kept in one pool per kernel thread. submitImmediate shows the whole path of
// the second form: it takes a buffer from the calling thread's pool, records, submits with the
// next timeline value, waits for that value and puts the buffer back with it. A later acquire
// compares the stored value with the semaphore's counter before it reuses the buffer. One mutex
// guards the thread map, another the queue and the order of timeline values. Device, function
// table and graphics family must exist before a pool is made.
uint64_t kernelThreadId() { return static_cast<uint64_t>(syscall(SYS_gettid)); }

// The family is stored signed, with -1 for none, so the cast has a meaning only after
// chooseQueueFamilies has found one; -1 would become 4294967295.
uint32_t graphicsFamily(const VulkanContext& context)
{
    return static_cast<uint32_t>(context.physicalDevice->graphicsQueueFamily);
}

// Each handle is tested first, so a slot that createSlot left half made can be destroyed too. The
// GPU must be done with slot i: Vulkan forbids destroying pools and semaphores that pending work
// still uses.
void destroySlot(VulkanContext& context, uint32_t i)
{
    FrameSlots& f = context.frameSlots;
    QVulkanDeviceFunctions* fn = context.functions;
    if (f.commandPools[i] != VK_NULL_HANDLE) {
        if (f.commandBuffers[i] != VK_NULL_HANDLE)
            fn->vkFreeCommandBuffers(context.device, f.commandPools[i], 1, &f.commandBuffers[i]);
        fn->vkDestroyCommandPool(context.device, f.commandPools[i], nullptr);
    }
    for (VkSemaphore* s : {&f.sceneDoneSemaphores[i], &f.acquireSemaphores[i], &f.renderDoneSemaphores[i]})
        if (*s != VK_NULL_HANDLE)
            fn->vkDestroySemaphore(context.device, *s, nullptr);
    // Nulling the handles makes a second call on the same slot do nothing.
    f.commandPools[i] = VK_NULL_HANDLE;
    f.commandBuffers[i] = VK_NULL_HANDLE;
    f.sceneDoneSemaphores[i] = f.acquireSemaphores[i] = f.renderDoneSemaphores[i] = VK_NULL_HANDLE;
}

// Stops at the first missing pool or buffer and leaves the handles made so far in the slot, where
// destroySlot finds them. The vectors must already reach index i.
bool createSlot(VulkanContext& context, uint32_t i)
{
    FrameSlots& f = context.frameSlots;
    f.commandPools[i] = createQueueCommandPool(context, graphicsFamily(context));
    if (f.commandPools[i] == VK_NULL_HANDLE)
        return false;
    f.commandBuffers[i] = allocateCommandBuffer(context, f.commandPools[i]);
    if (f.commandBuffers[i] == VK_NULL_HANDLE)
        return false;
    f.sceneDoneSemaphores[i] = createSemaphore(context.device, context.functions);
    f.acquireSemaphores[i] = createSemaphore(context.device, context.functions);
    f.renderDoneSemaphores[i] = createSemaphore(context.device, context.functions);
    return f.sceneDoneSemaphores[i] != VK_NULL_HANDLE && f.acquireSemaphores[i] != VK_NULL_HANDLE
        && f.renderDoneSemaphores[i] != VK_NULL_HANDLE;
}

} // namespace

// Makes a binary semaphore, as no type structure is chained; createFrameResources chains one for
// the timeline. Null is the only sign of failure, for missing arguments as well as for a Vulkan
// error.
VkSemaphore createSemaphore(VkDevice device, QVulkanDeviceFunctions* functions)
{
    if (device == VK_NULL_HANDLE || functions == nullptr)
        return VK_NULL_HANDLE;
    VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, nullptr, 0};
    VkSemaphore semaphore = VK_NULL_HANDLE;
    const VkResult r = functions->vkCreateSemaphore(device, &info, nullptr, &semaphore);
    if (r != VK_SUCCESS) {
        qCWarning(logCategoryVulkan(), "vkCreateSemaphore returned %s", vkResultName(r).data());
        return VK_NULL_HANDLE;
    }
    return semaphore;
}

VkCommandPool createQueueCommandPool(VulkanContext& context, uint32_t queueFamilyIndex)
{
    // With flags 0 the pool does not allow single buffers to be reset, so a frame's buffer is
    // recycled by resetting the whole pool. The thread pools set the reset bit instead.
    VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr, 0, queueFamilyIndex};
    VkCommandPool pool = VK_NULL_HANDLE;
    const VkResult r = context.functions->vkCreateCommandPool(context.device, &info, nullptr, &pool);
    if (r != VK_SUCCESS) {
        qCCritical(logCategoryVulkan(), "vkCreateCommandPool() returned %s", vkResultName(r).data());
        return VK_NULL_HANDLE;
    }
    return pool;
}

VkCommandBuffer allocateCommandBuffer(VulkanContext& context, VkCommandPool pool)
{
    VkCommandBufferAllocateInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, pool,
                                     VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    VkCommandBuffer buffer = VK_NULL_HANDLE;
    if (context.functions->vkAllocateCommandBuffers(context.device, &info, &buffer) != VK_SUCCESS) {
        qCCritical(logCategoryVulkan(), "Cannot create command buffer!");
        return VK_NULL_HANDLE;
    }
    return buffer;
}

// Queue index 0 is the one queue that chooseQueueFamilies requests for this family.
void getDeviceQueue(VulkanContext& context)
{
    context.functions->vkGetDeviceQueue(context.device, graphicsFamily(context), 0, &context.queue);
}

bool createCommandPool(CommandPoolSet& set)
{
    VulkanContext& context = *set.context;
    if (context.device == VK_NULL_HANDLE)
        return false;
    // A repeated call replaces the pool. Destroying the old one also frees its buffers, so none of
    // them may still be pending.
    if (set.fixedPools[0] != VK_NULL_HANDLE)
        context.functions->vkDestroyCommandPool(context.device, set.fixedPools[0], nullptr);
    set.fixedPools[0] = VK_NULL_HANDLE;
    set.fixedPoolInfo = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr,
                         VK_COMMAND_POOL_CREATE_TRANSIENT_BIT | VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT,
                         graphicsFamily(context)};
    if (context.functions->vkCreateCommandPool(context.device, &set.fixedPoolInfo, nullptr, &set.fixedPools[0]) != VK_SUCCESS) {
        set.fixedPools[0] = VK_NULL_HANDLE;
        qCCritical(logCategoryVulkan(), "Cannot create command pool!");
        return false;
    }
    return true;
}

bool createFrameResources(VulkanContext& context)
{
    if (context.device == VK_NULL_HANDLE) {
        context.timelineSemaphore = VK_NULL_HANDLE;
        return false;
    }
    // The counter starts at 0, so a buffer returned with value 0 counts as finished at once, while
    // a submission's value, at least 1 when timelineValue starts at 0, is reached only by a
    // signal.
    VkSemaphoreTypeCreateInfo type{VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO, nullptr, VK_SEMAPHORE_TYPE_TIMELINE, 0};
    VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, &type, 0};
    const VkResult r = context.functions->vkCreateSemaphore(context.device, &info, nullptr, &context.timelineSemaphore);
    if (r != VK_SUCCESS) {
        context.timelineSemaphore = VK_NULL_HANDLE;
        qCWarning(logCategoryVulkan(), "vkCreateSemaphore returned %s", vkResultName(r).data());
        return false;
    }
    return resizeFrameSlots(context, FrameSlots::kMinSlots);
}

// Handles of slots below both the old and the new count are kept. With 6 slots and a count of 2,
// the count is raised to 4 and slots 4 and 5 are destroyed.
bool resizeFrameSlots(VulkanContext& context, uint32_t count)
{
    if (context.device == VK_NULL_HANDLE)
        return false;
    count = std::max(count, FrameSlots::kMinSlots);
    FrameSlots& f = context.frameSlots;
    const uint32_t old = f.count();
    if (count == old)
        return true;
    // Surplus slots go before the vectors shrink, as the resize would drop their handles without
    // destroying them.
    for (uint32_t i = count; i < old; ++i)
        destroySlot(context, i);
    // The five vectors always get the same length, because count() reads only commandPools and the
    // index is used for all of them.
    for (auto* v : {&f.acquireSemaphores, &f.sceneDoneSemaphores, &f.renderDoneSemaphores})
        v->resize(count, VK_NULL_HANDLE);
    f.commandPools.resize(count, VK_NULL_HANDLE);
    f.commandBuffers.resize(count, VK_NULL_HANDLE);
    for (uint32_t i = old; i < count; ++i)
        if (!createSlot(context, i))
            return false; // what exists stays; the shutdown destroys it
    return true;
}

void destroyFrameSlots(VulkanContext& context)
{
    if (context.device != VK_NULL_HANDLE)
        for (uint32_t i = 0; i < context.frameSlots.count(); ++i)
            destroySlot(context, i);
    // The empty vectors bring count() back to 0, so the next resizeFrameSlots builds every slot
    // anew. Without a device the handles are just forgotten.
    context.frameSlots = FrameSlots{};
}

// Blocks until the counter reaches the value or Vulkan reports an error. VK_ERROR_UNKNOWN for
// missing handles is negative, so a caller testing for less than 0 sees a failure.
VkResult waitTimeline(VulkanContext& context, VkSemaphore semaphore, uint64_t value)
{
    if (context.device == VK_NULL_HANDLE || semaphore == VK_NULL_HANDLE)
        return VK_ERROR_UNKNOWN;
    VkSemaphoreWaitInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO, nullptr, 0, 1, &semaphore, &value};
    VkResult r;
    // Each wait lasts at most 5 ms (5,000,000 ns), and a timeout merely starts the next one. A
    // value that no submission signals would therefore keep the loop running for good.
    do
        r = context.functions->vkWaitSemaphores(context.device, &info, 5'000'000);
    while (r == VK_TIMEOUT);
    return r;
}

// Vulkan lets only one thread at a time use a pool and record its buffers. A pool per thread meets
// that without holding the mutex while recording; the mutex covers just the map and its entries.
VkCommandBuffer acquireThreadCommandBuffer(CommandPoolSet& set, VkSemaphore timeline)
{
    VulkanContext& context = *set.context;
    const uint64_t id = kernelThreadId();
    std::lock_guard lock(set.mutex);
    auto [it, inserted] = set.threadPools.try_emplace(id);
    ThreadCommandBuffers& entry = it->second;
    if (entry.pool == VK_NULL_HANDLE) {
        VkCommandPoolCreateInfo info{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr,
                                     VK_COMMAND_POOL_CREATE_TRANSIENT_BIT | VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT,
                                     graphicsFamily(context)};
        if (context.device == VK_NULL_HANDLE
            || context.functions->vkCreateCommandPool(context.device, &info, nullptr, &entry.pool) != VK_SUCCESS) {
            entry.pool = VK_NULL_HANDLE;
            qCWarning(logCategoryVulkan(), "Cannot create command pool for thread.");
            return VK_NULL_HANDLE;
        }
    }
    if (!entry.released.empty()) {
        // Only the oldest entry is checked, as it is the likeliest to be finished. If the counter
        // is 7 and the front entry carries 9, a new buffer is allocated and the entry stays
        // queued.
        const auto [buffer, value] = entry.released.front();
        if (context.device == VK_NULL_HANDLE || timeline == VK_NULL_HANDLE) {
            entry.released.pop_front();
            return buffer;
        }
        uint64_t counter = 0;
        const VkResult r = context.functions->vkGetSemaphoreCounterValue(context.device, timeline, &counter);
        if (r != VK_SUCCESS)
            qCWarning(logCategoryVulkan(), "vkGetSemaphoreCounterValue returned %s", vkResultName(r).data());
        else if (counter >= value) {
            entry.released.pop_front();
            return buffer;
        }
        // Unreadable counter or still pending: never hand out a buffer that may be in use.
    }
    VkCommandBufferAllocateInfo info{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, entry.pool,
                                     VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
    VkCommandBuffer buffer = VK_NULL_HANDLE;
    if (context.functions->vkAllocateCommandBuffers(context.device, &info, &buffer) != VK_SUCCESS) {
        qCWarning(logCategoryVulkan(), "Cannot allocate command pool for thread.");
        return VK_NULL_HANDLE;
    }
    return buffer;
}

// Must run on the thread that acquired the buffer: the id selects the list, and a buffer put into
// another thread's list would be recorded there while its own pool is in use here.
void returnThreadCommandBuffer(CommandPoolSet& set, VkCommandBuffer buffer, uint64_t value)
{
    const uint64_t id = kernelThreadId();
    std::lock_guard lock(set.mutex);
    set.threadPools[id].released.emplace_back(buffer, value);
}

// Vulkan requires that access to a queue be serialised, so direct submissions share the mutex with
// submitSignallingTimeline.
VkResult queueSubmit(VulkanContext& context, uint32_t count, const VkSubmitInfo2* submits, VkFence fence)
{
    std::lock_guard lock(context.queueMutex);
    return context.deviceFunctions.vkQueueSubmit2(context.queue, count, submits, fence);
}

VkResult submitSignallingTimeline(VulkanContext& context, VkCommandBuffer buffer, uint64_t* value)
{
    // The value is taken under the queue mutex, so signals reach the queue in ascending order
    // even when several threads submit at once.
    std::lock_guard lock(context.queueMutex);
    *value = context.timelineValue.fetch_add(1) + 1;
    // From a counter of 4 the fetch_add gives value 5. The signal waits for all commands of the
    // buffer, so a counter of 5 means that the buffer may be reused.
    VkCommandBufferSubmitInfo commandInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO, nullptr, buffer, 0};
    VkSemaphoreSubmitInfo signal{VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, context.timelineSemaphore, *value,
                                 VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0};
    VkSubmitInfo2 submit{VK_STRUCTURE_TYPE_SUBMIT_INFO_2, nullptr, 0, 0, nullptr, 1, &commandInfo, 1, &signal};
    return context.deviceFunctions.vkQueueSubmit2(context.queue, 1, &submit, VK_NULL_HANDLE);
}

// Blocks the calling thread until the GPU has finished, so whatever the recorder refers to need
// only live until the return. An empty recorder ends the program through qFatal.
bool submitImmediate(VulkanContext& context, const std::function<void(VkCommandBuffer)>& recorder)
{
    if (!recorder)
        qFatal("submitImmediate needs a recorder");
    if (context.device == VK_NULL_HANDLE)
        return false;
    VkCommandBuffer buffer = acquireThreadCommandBuffer(context.commandPools, context.timelineSemaphore);
    if (buffer == VK_NULL_HANDLE)
        return false;
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                   VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    context.functions->vkBeginCommandBuffer(buffer, &begin);
    recorder(buffer);
    context.functions->vkEndCommandBuffer(buffer);
    uint64_t value = 0;
    const VkResult submitted = submitSignallingTimeline(context, buffer, &value);
    // Vulkan error codes are negative. Value 0 below makes the buffer reusable at the next
    // acquire.
    if (submitted < 0) {
        // Nothing will signal `value`: waiting for it would hang, and the buffer is idle again.
        reportSubmitFailure(context, submitted);
        returnThreadCommandBuffer(context.commandPools, buffer, 0);
        return false;
    }
    const VkResult waited = waitTimeline(context, context.timelineSemaphore, value);
    if (waited < 0)
        reportSubmitFailure(context, waited);
    // Returned with its real value even after a failed wait, so acquireThreadCommandBuffer holds
    // it back until the counter proves that it is finished.
    returnThreadCommandBuffer(context.commandPools, buffer, value);
    return waited == VK_SUCCESS;
}

// Needs an idle device, and must run before the device is destroyed, since without one it returns
// at once.
void destroyCommandPools(CommandPoolSet& set)
{
    VulkanContext& context = *set.context;
    if (context.device == VK_NULL_HANDLE)
        return;
    for (VkCommandPool& pool : set.fixedPools) {
        if (pool != VK_NULL_HANDLE)
            context.functions->vkDestroyCommandPool(context.device, pool, nullptr);
        pool = VK_NULL_HANDLE;
    }
    std::lock_guard lock(set.mutex);
    // The map entries stay with a null pool, so a thread that acquires again gets a new pool.
    // Leaving the released lists filled would hand out buffers of destroyed pools.
    for (auto& [id, entry] : set.threadPools) {
        if (entry.pool != VK_NULL_HANDLE)
            context.functions->vkDestroyCommandPool(context.device, entry.pool, nullptr);
        entry.pool = VK_NULL_HANDLE;
        entry.released.clear(); // the buffers went with their pool
    }
}

} // namespace Tolmerand::Vulkan
