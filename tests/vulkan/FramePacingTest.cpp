// Frames on demand: a wake-up gives frames for the settling time and at least a few frames
// however long they take, pending work keeps them going and gives the settling time again after
// it ends, and nothing else asks for one.
#include "vulkan/FramePacing.h"

#include <gtest/gtest.h>

using Tolmerand::Vulkan::FramePacing;
using Tolmerand::Vulkan::kFrameSettleTime;
using Tolmerand::Vulkan::kFramesAfterWake;
using namespace std::chrono_literals;

namespace {

// Answers for the frames owed after a wake-up, all at one time; true when every one was granted.
bool owedFramesAt(FramePacing& pacing, FramePacing::Clock::time_point at, int count)
{
    bool all = true;
    for (int k = 0; k < count; ++k)
        all = pacing.wantsFrame(at, false) && all;
    return all;
}

} // namespace

TEST(FramePacing, WakeUpsAndPendingWorkAreTheOnlyReasonsForAFrame)
{
    FramePacing pacing;
    const FramePacing::Clock::time_point t0 = FramePacing::Clock::now();
    EXPECT_FALSE(pacing.wantsFrame(t0, false)) << "never woken: idle";

    // Within the settling time frames go on after the owed ones; after it they stop.
    pacing.wake(t0);
    EXPECT_TRUE(owedFramesAt(pacing, t0, kFramesAfterWake));
    EXPECT_TRUE(pacing.wantsFrame(t0 + kFrameSettleTime - 1ms, false));
    EXPECT_FALSE(pacing.wantsFrame(t0 + kFrameSettleTime, false));

    // Work pending long after the wake-up keeps frames going, and the frames after its end too.
    const auto late = t0 + 10s;
    EXPECT_TRUE(pacing.wantsFrame(late, true));
    EXPECT_TRUE(pacing.wantsFrame(late + kFrameSettleTime - 1ms, false));
    EXPECT_FALSE(pacing.wantsFrame(late + kFrameSettleTime + 1ms, false));

    // An earlier wake-up never shortens a later deadline.
    pacing.wake(late + 1s);
    pacing.wake(late);
    EXPECT_TRUE(owedFramesAt(pacing, late, kFramesAfterWake));
    EXPECT_TRUE(pacing.wantsFrame(late + 1s + kFrameSettleTime - 1ms, false));
}

// A close request's frame can take seconds with many views on a software GPU: the frames after
// it, which draw the exit question, still come although the settling time ended meanwhile.
TEST(FramePacing, AFrameLongerThanTheSettlingTimeStillGetsTheFramesAfterIt)
{
    FramePacing pacing;
    const FramePacing::Clock::time_point t0 = FramePacing::Clock::now();
    pacing.wake(t0);
    const auto afterSlowFrame = t0 + 4 * kFrameSettleTime;
    for (int k = 0; k < kFramesAfterWake; ++k)
        EXPECT_TRUE(pacing.wantsFrame(afterSlowFrame + k * kFrameSettleTime, false)) << "frame " << k;
    EXPECT_FALSE(pacing.wantsFrame(afterSlowFrame + 10s, false)) << "and then idle";
}

// A toast ending by itself is no event: it is owed the frames that show the change, and no
// settling time of frames after them.
TEST(FramePacing, AChangeByTimeAloneGetsItsFramesAndNoSettlingTime)
{
    FramePacing pacing;
    const FramePacing::Clock::time_point t0 = FramePacing::Clock::now();
    pacing.owe();
    EXPECT_TRUE(owedFramesAt(pacing, t0, kFramesAfterWake));
    EXPECT_FALSE(pacing.wantsFrame(t0, false));
}
