/*
 * Sizes the transparency store, creates and clears its buffers, and resizes it from measured
 * usage. create() picks a size, turns it into a fragment count and builds the arrays from that
 * count. readBackCounters() passes the header's counters to noteUsage(), which gathers the lowest
 * and highest fill level. runAdaptiveRule() then lets adaptiveDecision() judge those levels and,
 * when the size changes, destroys the store and creates it again.
 */
#include "render/passes/AlphaBuffer.h"

#include <algorithm>  // std::min, std::max

#include <QtGlobal>  // qFatal

#include "settings/RendererSettings.h"  // setRendererFeature, rendererSettings
#include "settings/SettingsStore.h"  // settings
#include "vulkan/CommandPools.h"     // submitImmediate
#include "vulkan/GpuInstance.h"      // PhysicalDeviceRecord
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"        // logCategoryVulkan

namespace Tolmerand::Vulkan {

namespace {

constexpr std::uint32_t kMaxSizeMiB = 4096;
constexpr std::uint64_t kHeaderBytes = 12;

// Falls back to `current` when the setting cannot be read. Negative values become 0, which
// create() takes as the store being switched off.
std::uint32_t configuredSizeMiB(std::uint32_t current)
{
    const auto value = settings().getCVarInt("Vulkan.AlphaBufferSize");
    if (!value.ok())
        return current;
    return static_cast<std::uint32_t>(std::max<std::int32_t>(value.value, 0));
}

} // namespace

// The three arrays are given the address of arrayCapacity, not its value, so create() can change
// the count before it creates them.
AlphaBuffer::AlphaBuffer(VulkanContext* c)
    : context(c), header(c), locks(c, &arrayCapacity), links(c, &arrayCapacity), fragments(c, &arrayCapacity)
{
    header.data.assign(1, {0, 0, 0});
    sizeMiB = std::min(configuredSizeMiB(1024), kMaxSizeMiB);
    capacity = static_cast<std::uint32_t>(capacityFor(sizeMiB, false));
}

// With 64-bit atomics a fragment takes 24 bytes. Otherwise 32 fragments share one 4-byte lock
// word, which makes 32 · 24 + 4 = 772 bytes; the 1 taken off leaves room for a partly used last
// lock word. A store of 1024 MiB holds 44739242 fragments with atomics and 44507431 without.
std::uint64_t AlphaBuffer::capacityFor(std::uint32_t size, bool atomic64)
{
    // Without this exit the header subtraction would wrap around to a huge unsigned value.
    if (size == 0)
        return 0;
    const std::uint64_t bytes = static_cast<std::uint64_t>(size) * (1ull << 20) - kHeaderBytes;
    if (atomic64)
        return bytes / 24;
    return bytes * 32 / 772 - 1;
}

// A range of 128 MiB allows 8388608 fragments.
std::uint64_t AlphaBuffer::capacityLimit(std::uint64_t maxStorageBufferRange)
{
    return maxStorageBufferRange / 16;
}

std::uint32_t alphaBufferCapacity(std::uint32_t sizeMiB, bool atomic64)
{
    return static_cast<std::uint32_t>(AlphaBuffer::capacityFor(sizeMiB, atomic64));
}

// The limits are 4 GiB and 8 GiB of device memory, and a value exactly on a limit belongs to the
// larger class: 4 GiB gives 256 to 2048 MiB.
AlphaBuffer::SizeBounds AlphaBuffer::sizeBounds(bool discrete, std::uint64_t deviceLocalBytes)
{
    if (!discrete)
        return {64, 1024};
    if (deviceLocalBytes < (1ull << 32))
        return {128, 1280};
    if (deviceLocalBytes < (1ull << 33))
        return {256, 2048};
    return {256, 4096};
}

bool AlphaBuffer::create(std::uint32_t requestedMiB)
{
    // Has to be known before the capacity is computed and before deciding whether locks are
    // needed.
    hasAtomic64 = hasDeviceCapability(*context, DeviceCapability::ShaderInt64Atomics);
    const PhysicalDeviceRecord* device = context->physicalDevice;
    // A missing device record counts as not discrete. The bounds steer adaptiveDecision() only; a
    // requested or configured size is held just to kMaxSizeMiB.
    const SizeBounds bounds = sizeBounds(
        device != nullptr && device->properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU,
        device != nullptr ? device->deviceLocalBytes : 0);
    minSizeMiB = bounds.minSizeMiB;
    maxSizeMiB = bounds.maxSizeMiB;

    if (requestedMiB != 0) {
        sizeMiB = std::min(requestedMiB, kMaxSizeMiB);
    } else {
        const std::uint32_t value = configuredSizeMiB(sizeMiB);
        if (value == 0) {
            sizeMiB = 0;
            capacity = 0;
            arrayCapacity = 0;
            // With the feature off, runAdaptiveRule() returns at once, so the adaptive sizing does
            // not bring the store back.
            setRendererFeature(RendererFeature::AlphaBuffer, false);
            return true;
        }
        sizeMiB = std::min(value, kMaxSizeMiB);
    }

    // A storage descriptor binds each array whole, so no array may exceed the device's
    // storage range (128 MiB on lavapipe, well below the default store).
    std::uint64_t fragmentCount = capacityFor(sizeMiB, hasAtomic64);
    if (context->physicalDevice != nullptr) {
        const std::uint64_t limit = capacityLimit(deviceLimits(*context).maxStorageBufferRange);
        if (fragmentCount > limit) {
            qCInfo(logCategoryVulkan(), "Transparency store of %u MiB capped at %llu fragments by the storage range.",
                   sizeMiB, static_cast<unsigned long long>(limit));
            fragmentCount = limit;
        }
    }
    capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(fragmentCount, 0xFFFFFFFFu));
    // Must be set before the create() calls below, as the arrays were handed its address.
    arrayCapacity = capacity;
    setRendererFeature(RendererFeature::AlphaBuffer, true);

    header.data.assign(1, {0, 0, 0});
    if (!header.sync())
        return false;
    // The lock bits replace 64-bit atomics, so they are created only on devices without them.
    if (!hasAtomic64 && !locks.create())
        return false;
    if (!links.create() || !fragments.create())
        return false;

    clear();
    // List heads written for an earlier store do not belong to the new arrays, so they are marked
    // as not cleared.
    if (listHeadsCleared != nullptr)
        *listHeadsCleared = false;
    deviceWaitIdle(*context);
    overflowCount = 0;
    restartStatistics(rendererSeconds());
    return true;
}

void AlphaBuffer::destroy()
{
    // Submitted work may still use the buffers, and Vulkan forbids destroying them until it has
    // finished.
    if (context->device != VK_NULL_HANDLE)
        deviceWaitIdle(*context);
    if (locks.mapped != nullptr)
        locks.unmap();
    locks.destroy();
    fragments.destroy();
    links.destroy();
    header.destroy();
}

void AlphaBuffer::clear()
{
    // Without arrays there is nothing to clear, and the pending request is simply dropped.
    if (fragments.buffer == VK_NULL_HANDLE && links.buffer == VK_NULL_HANDLE) {
        clearPending = false;
        return;
    }
    if (context->device != VK_NULL_HANDLE) {
        const bool ok = submitImmediate(*context, [this](VkCommandBuffer commandBuffer) {
            recordAlphaBufferClear(*context, commandBuffer, fragments, links, locks);
        });
        if (!ok)
            qCWarning(logCategoryVulkan(), "The transparency store could not be cleared.");
    }
    // Reset after a failed submission as well, so the clear is not tried again in the next frame.
    clearPending = false;
}

// The minimum starts at 1 and the maximum at 0 so that the first frame noted sets both: a usage of
// 0.5 makes each of them 0.5.
void AlphaBuffer::restartStatistics(double now)
{
    overflowCount = 0;
    lastUsage = 0.0f;
    minUsage = 1.0f;
    maxUsage = 0.0f;
    lastCheckTime = now;
}

// An overflow doubles the size at once; otherwise a decision waits until more than 3 seconds have
// passed. At 1024 MiB with bounds of 128 to 1280, an overflow gives 1280, a peak below 20 % gives
// 512, no usage at all gives 128 and a minimum above 85 % gives 1280. In between, the current size
// is returned, which the caller treats as no change.
std::uint32_t AlphaBuffer::adaptiveDecision(double now)
{
    if (!adaptive)
        return 0;
    std::uint32_t next = sizeMiB;
    if (overflowCount != 0) {
        next = std::min(2 * sizeMiB, maxSizeMiB);
    } else {
        if (now - lastCheckTime <= 3.0)
            return 0;
        const std::uint32_t halved = std::max(sizeMiB / 2, minSizeMiB);
        const std::uint32_t doubled = std::min(2 * sizeMiB, maxSizeMiB);
        if (minUsage == 0.0f && maxUsage == 0.0f)
            next = minSizeMiB;
        else if (maxUsage < 0.2f)
            next = halved;
        else if (minUsage != 0.0f && minUsage > 0.85f)
            next = doubled;
    }
    restartStatistics(now);
    return next;
}

void AlphaBuffer::runAdaptiveRule(double now)
{
    if (!rendererSettings().hasFeature(RendererFeature::AlphaBuffer))
        return;
    if (clearPending)
        clear();
    const std::uint32_t next = adaptiveDecision(now);
    if (next == 0 || next == sizeMiB)
        return;
    // The old store goes first, so two stores do not occupy device memory together.
    destroy();
    // `next` is not 0 here, so create() takes it as the request and does not consult the setting.
    if (!create(next))
        qFatal("AlphaBuffer::create() failed!");
    restartStatistics(now);
}

void AlphaBuffer::noteUsage(std::uint32_t stored, std::uint32_t overflowed)
{
    // The overflow count is that of the latest frame, not a sum, while the extremes build up until
    // the statistics restart.
    usedFragments = stored;
    overflowCount = overflowed;
    lastUsage = capacity != 0 ? static_cast<float>(static_cast<double>(stored) / capacity) : 0.0f;
    minUsage = std::min(minUsage, lastUsage);
    maxUsage = std::max(maxUsage, lastUsage);
}

bool AlphaBuffer::readBackCounters()
{
    if (header.buffer == VK_NULL_HANDLE)
        return false;
    if (header.mapped == nullptr && !header.map())
        return false;
    // Makes the GPU's writes visible to the CPU; the flush below does the reverse for the two
    // zeroed words. Word 0 is left untouched.
    header.invalidate();
    auto* words = static_cast<std::uint32_t*>(header.mapped);
    const std::uint32_t overflowed = words[1];
    const std::uint32_t stored = words[2];
    words[1] = 0;
    words[2] = 0;
    header.flush();
    noteUsage(stored, overflowed);
    return overflowed != 0;
}

} // namespace Tolmerand::Vulkan
