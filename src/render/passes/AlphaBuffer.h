// The transparency fragment store: a pool of fragment records that the transparent draws
// append to and the composite pass reads back per pixel, with a 12-byte header of counters
// (word 0 the shaders' allocation counter, 1 overflowed fragments, 2 stored fragments). One
// store serves every view; its size in MiB follows "Vulkan.AlphaBufferSize" and then adapts to
// what the frames really use. Whether it exists is published as RendererFeature 0.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <array>    // std::array
#include <atomic>   // std::atomic
#include <cstdint>  // fixed-width fields

#include "render/RendererClock.h"     // rendererSeconds
#include "vulkan/resources/GpuBufferClasses.h"  // AlphaBufferStorage, AlphaBufferLocks, AlphaBufferLinks, AlphaBufferFragments

namespace Tolmerand::Vulkan {

struct VulkanContext;

class AlphaBuffer {
public:
    // Bounds of the adaptive sizing for a GPU.
    struct SizeBounds {
        std::uint32_t minSizeMiB;
        std::uint32_t maxSizeMiB;
    };

    explicit AlphaBuffer(VulkanContext* context);
    AlphaBuffer(const AlphaBuffer&) = delete;
    AlphaBuffer& operator=(const AlphaBuffer&) = delete;

    // Sizes and creates the store; 0 lets "Vulkan.AlphaBufferSize" decide. A size of 0 disables
    // transparency (no buffers, feature 0 removed) and still succeeds.
    [[nodiscard]] bool create(std::uint32_t requestedMiB);
    // Waits for the device, then destroys the buffers.
    void destroy();
    // Zero-fills the fragment arrays (and the lock bits) in one immediate submission.
    void clear();
    // The per-frame part of beginFrame: a pending clear, then the adaptive resize.
    void runAdaptiveRule(double now = rendererSeconds());
    // The decision of the adaptive rule at time `now`: the size the store should have, or 0
    // while no decision is due. Restarts the usage statistics whenever it decides.
    std::uint32_t adaptiveDecision(double now);
    // Records one frame's header words 1 and 2 (the read-back after the frame's fence).
    void noteUsage(std::uint32_t stored, std::uint32_t overflowed);
    // Reads and zeroes header words 1 and 2 of the host-visible header and notes them; true
    // when the frame overflowed the store.
    bool readBackCounters();

    // Fragments a store of `sizeMiB` holds, in 64-bit arithmetic (24 bytes per fragment with
    // 64-bit atomics, 772 bits with the lock bit otherwise).
    static std::uint64_t capacityFor(std::uint32_t sizeMiB, bool atomic64);
    // The largest capacity whose biggest array (16 bytes per fragment) a storage descriptor
    // can bind whole.
    static std::uint64_t capacityLimit(std::uint64_t maxStorageBufferRange);
    static SizeBounds sizeBounds(bool discrete, std::uint64_t deviceLocalBytes);

    VulkanContext* context;
    AlphaBufferStorage<std::array<std::uint32_t, 3>> header;
    AlphaBufferLocks locks;
    AlphaBufferLinks links;
    AlphaBufferFragments fragments;
    double lastCheckTime = 0.0;
    std::uint32_t sizeMiB = 0;
    std::uint32_t capacity = 0;
    std::uint32_t usedFragments = 0;
    std::uint32_t overflowCount = 0;
    float lastUsage = 0.0f;
    float minUsage = 1.0f;
    float maxUsage = 0.0f;
    std::uint32_t minSizeMiB = 64;
    std::uint32_t maxSizeMiB = 1024;
    bool adaptive = true;
    bool hasAtomic64 = false;
    std::atomic<bool> clearPending{true};
    // The renderer's "list heads cleared" flag, reset by every create (may be null).
    std::atomic<bool>* listHeadsCleared = nullptr;

private:
    void restartStatistics(double now);
    std::uint64_t arrayCapacity = 0; // what the three arrays are sized for
};

// The capacity rule of the store (AlphaBuffer::capacityFor), before any device limit.
std::uint32_t alphaBufferCapacity(std::uint32_t sizeMiB, bool atomic64);

} // namespace Tolmerand::Vulkan
