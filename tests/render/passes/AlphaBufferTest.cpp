// The transparency store: its sizing in 64-bit arithmetic, the adaptive rule driven by a fake
// clock, and the store created on lavapipe within the device's storage range.
#include <gtest/gtest.h>

#include "../../vulkan/VulkanTestHost.h"
#include "render/passes/AlphaBuffer.h"
#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"
#include "vulkan/VulkanContext.h"

namespace Vk = Tolmerand::Vulkan;

// With 64-bit atomics a fragment takes 24 bytes: 1024 MiB is 2^30 bytes, and 2^30 / 24 rounds down
// to 44,739,242. Without them it takes slightly more, which leaves room for the lock bitmap and
// lowers the count to 44,507,431.
TEST(AlphaBufferTest, CapacityRuleHoldsIn64BitArithmetic)
{
    struct Case {
        std::uint32_t sizeMiB;
        bool atomic64;
        std::uint64_t capacity;
    };
    // 1024 MiB and more overflow 32-bit products (size × 2^20 × 32); 4096 MiB overflows the byte count.
    const Case cases[] = {
        {1024, true, 44'739'242},  {1024, false, 44'507'431}, {4096, true, 178'956'970},
        {4096, false, 178'029'730}, {64, true, 2'796'202},    {0, true, 0},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeMiB << " MiB, atomic64 " << c.atomic64);
        EXPECT_EQ(Vk::AlphaBuffer::capacityFor(c.sizeMiB, c.atomic64), c.capacity);
    }
    EXPECT_EQ(Vk::alphaBufferCapacity(1024, false), 44'507'431u);
    // 128 MiB of storage range binds at most 8 Mi fragments of 16 bytes.
    EXPECT_EQ(Vk::AlphaBuffer::capacityLimit(128ull << 20), 8'388'608u);
}

// With the first argument false, even 64 GiB of memory gets the smallest range. With it true the
// memory decides, and the thresholds are inclusive: one byte below 4 GiB still gives 128 to 1280,
// exactly 4 GiB gives 256 to 2048.
TEST(AlphaBufferTest, SizeBoundsFollowTheGpu)
{
    using B = Vk::AlphaBuffer::SizeBounds;
    auto same = [](B a, B b) { return a.minSizeMiB == b.minSizeMiB && a.maxSizeMiB == b.maxSizeMiB; };
    EXPECT_TRUE(same(Vk::AlphaBuffer::sizeBounds(false, 64ull << 30), B{64, 1024}));
    EXPECT_TRUE(same(Vk::AlphaBuffer::sizeBounds(true, (4ull << 30) - 1), B{128, 1280}));
    EXPECT_TRUE(same(Vk::AlphaBuffer::sizeBounds(true, 4ull << 30), B{256, 2048}));
    EXPECT_TRUE(same(Vk::AlphaBuffer::sizeBounds(true, 8ull << 30), B{256, 4096}));
}

// The adaptive rule on a store without a device: the fake clock decides when checks are due.
class AlphaBufferAdaptiveTest : public testing::Test {
protected:
    // The fields are set by hand instead of through create(), so no GPU buffer is involved. A
    // capacity of 1000 makes the stored counts easy to read: 150 fragments are a usage of 0.15.
    void SetUp() override
    {
        store.sizeMiB = 256;
        store.capacity = 1000;
        store.minSizeMiB = 64;
        store.maxSizeMiB = 1024;
        store.lastCheckTime = 100.0;
    }
    // Declared before the store, which is built with its address and is destroyed first.
    Vk::VulkanContext context;
    Vk::AlphaBuffer store{&context};
};

// The second argument of noteUsage counts overflows. A single one makes the next decision double
// the size, limited to the maximum: 256 gives 512, while 768 would give 1536 and stops at 1024.
TEST_F(AlphaBufferAdaptiveTest, OverflowDoublesAtOnceUpToTheMaximum)
{
    store.noteUsage(1000, 5);
    EXPECT_EQ(store.adaptiveDecision(100.1), 512u); // no waiting for the three seconds
    EXPECT_EQ(store.overflowCount, 0u);
    // A decision resets the range to a minimum of 1 and a maximum of 0, the inverted empty state
    // from which the next noted usage sets both ends.
    EXPECT_FLOAT_EQ(store.minUsage, 1.0f);
    EXPECT_FLOAT_EQ(store.maxUsage, 0.0f);
    EXPECT_DOUBLE_EQ(store.lastCheckTime, 100.1);

    store.sizeMiB = 768;
    store.noteUsage(1000, 1);
    EXPECT_EQ(store.adaptiveDecision(100.2), 1024u);
    // A configured size above the bounds is pulled down to the maximum by an overflow.
    store.sizeMiB = 2048;
    store.noteUsage(1000, 1);
    EXPECT_EQ(store.adaptiveDecision(100.3), 1024u);
}

// A decision of 0 means that no check was due; a check that keeps the size returns the current
// size. Without any read-back the range is still minimum 1 and maximum 0, which meets both the
// doubling and the halving condition, and halving must win.
TEST_F(AlphaBufferAdaptiveTest, ChecksDecideByTheUsageRange)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> stored; // per frame, of 1000
        std::uint32_t sizeMiB;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"no fragments at all goes to the minimum in one step", {0, 0, 0}, 1024, 64},
        {"between 20 % and 85 % keeps the size", {300, 500, 800}, 256, 256},
        {"maximum below 20 % halves even with a minimum of 0", {0, 100, 150}, 256, 128},
        {"minimum 0 with a larger maximum keeps the size", {0, 900}, 256, 256},
        {"minimum above 85 % doubles", {900, 950}, 256, 512},
        {"doubling stops at the maximum", {900, 950}, 1024, 1024},
        {"halving stops at the minimum", {10, 20}, 64, 64},
        {"no read-back since the last check halves", {}, 256, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewinds the size, capacity and clock but not the usage range, so each case relies on the
        // check of the case before it having reset that range.
        SetUp();
        store.sizeMiB = c.sizeMiB;
        for (std::uint32_t s : c.stored)
            store.noteUsage(s, 0);
        EXPECT_EQ(store.adaptiveDecision(103.0), 0u) << "a check is due only after more than 3 s";
        EXPECT_EQ(store.adaptiveDecision(103.5), c.expected);
        EXPECT_DOUBLE_EQ(store.lastCheckTime, 103.5);
    }
}

// Usage is still collected while the rule is off, but even an overflow and a long overdue check
// change nothing, and the overflow count is not used up.
TEST_F(AlphaBufferAdaptiveTest, AdaptiveOffDecidesNothing)
{
    store.adaptive = false;
    store.noteUsage(1000, 3);
    EXPECT_EQ(store.adaptiveDecision(200.0), 0u);
    EXPECT_EQ(store.overflowCount, 3u);
}

TEST(AlphaBufferDeviceTest, ArraysStayWithinTheStorageRangeAndSizeZeroDisables)
{
    QuorvinTest::VulkanTestHost host;
    ASSERT_TRUE(host.bringUp());
    const VkDeviceSize range = Vk::deviceLimits(host.context).maxStorageBufferRange;
    for (const std::uint32_t request : {1024u, 4096u, 64u}) {
        SCOPED_TRACE(request);
        Vk::AlphaBuffer store(&host.context);
        // Starts true, so that finding it false afterwards proves create() marked the list heads
        // as needing a clear.
        std::atomic<bool> headsCleared{true};
        store.listHeadsCleared = &headsCleared;
        ASSERT_TRUE(store.create(request));
        // The store keeps the requested size even where the storage range cuts the capacity.
        EXPECT_EQ(store.sizeMiB, request);
        EXPECT_TRUE(rendererSettings().hasFeature(RendererFeature::AlphaBuffer));
        EXPECT_FALSE(headsCleared.load());
        EXPECT_FALSE(store.clearPending.load());
        for (const Vk::GpuBuffer* b : {static_cast<const Vk::GpuBuffer*>(&store.links), static_cast<const Vk::GpuBuffer*>(&store.fragments)}) {
            EXPECT_NE(b->buffer, VK_NULL_HANDLE);
            EXPECT_LE(b->createInfo.size, range);
        }
        EXPECT_EQ(store.fragments.createInfo.size, 16ull * store.capacity);
        // Only an upper bound: with a range of 128 MiB, for example, a request of 1024 MiB holds
        // 8,388,608 fragments instead of about 44.7 million.
        EXPECT_LE(store.capacity, Vk::AlphaBuffer::capacityFor(request, store.hasAtomic64));
        // The lock bitmap exists exactly when 64-bit atomics are missing.
        EXPECT_EQ(store.locks.buffer != VK_NULL_HANDLE, !store.hasAtomic64);
        // The counters of a frame read back and zeroed.
        ASSERT_TRUE(store.header.mapped != nullptr || store.header.map());
        // The test writes the counters from the CPU in place of a drawn frame. Word 2 arrives in
        // usedFragments, and with word 1 at 0 the call returns false.
        static_cast<std::uint32_t*>(store.header.mapped)[1] = 0;
        static_cast<std::uint32_t*>(store.header.mapped)[2] = 7;
        EXPECT_FALSE(store.readBackCounters());
        EXPECT_EQ(store.usedFragments, 7u);
        // Zeroed by the read-back, so that the next frame counts from 0 again.
        EXPECT_EQ(static_cast<std::uint32_t*>(store.header.mapped)[2], 0u);
        store.destroy();
    }

    ASSERT_EQ(settings().setCVar("Vulkan.AlphaBufferSize", CVarValue(std::int32_t{0})), CVarResult::Ok);
    Vk::AlphaBuffer disabled(&host.context);
    // Size 0 is a valid request: create() succeeds, makes no buffers and switches the feature off,
    // which the renderer settings then report.
    ASSERT_TRUE(disabled.create(0));
    EXPECT_EQ(disabled.sizeMiB, 0u);
    EXPECT_EQ(disabled.capacity, 0u);
    EXPECT_EQ(disabled.fragments.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(disabled.header.buffer, VK_NULL_HANDLE);
    EXPECT_FALSE(rendererSettings().hasFeature(RendererFeature::AlphaBuffer));
    disabled.runAdaptiveRule(1e6); // does not run without the feature
    EXPECT_EQ(disabled.sizeMiB, 0u);
    (void)settings().setCVar("Vulkan.AlphaBufferSize", CVarValue(std::int32_t{1024}));
    EXPECT_EQ(host.context.instance->errors.size(), 0u);
    EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
}
