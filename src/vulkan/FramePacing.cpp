#include "vulkan/FramePacing.h"

namespace Tolmerand::Vulkan {

void FramePacing::settleFrom(Clock::time_point now)
{
    if (now + kFrameSettleTime > activeUntil_)
        activeUntil_ = now + kFrameSettleTime;
}

void FramePacing::wake(Clock::time_point now)
{
    settleFrom(now);
    framesOwed_ = kFramesAfterWake;
}

bool FramePacing::wantsFrame(Clock::time_point now, bool workPending)
{
    // Pending work keeps frames going by itself: only the settling time after it is renewed.
    if (workPending)
        settleFrom(now);
    const bool wanted = framesOwed_ > 0 || now < activeUntil_;
    if (wanted && framesOwed_ > 0)
        --framesOwed_;
    return wanted;
}

} // namespace Tolmerand::Vulkan
