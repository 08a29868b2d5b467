// Frames on demand: a wake-up gives frames for the settling time, pending work keeps them
// going and gives the settling time again after it ends, and nothing else asks for one.
#include "vulkan/FramePacing.h"

#include <gtest/gtest.h>

using Tolmerand::Vulkan::FramePacing;
using Tolmerand::Vulkan::kFrameSettleTime;
using namespace std::chrono_literals;

TEST(FramePacing, WakeUpsAndPendingWorkAreTheOnlyReasonsForAFrame)
{
    FramePacing pacing;
    const FramePacing::Clock::time_point t0 = FramePacing::Clock::now();
    EXPECT_FALSE(pacing.wantsFrame(t0, false)) << "never woken: idle";

    pacing.wake(t0);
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
    EXPECT_TRUE(pacing.wantsFrame(late + 1s + kFrameSettleTime - 1ms, false));
}
