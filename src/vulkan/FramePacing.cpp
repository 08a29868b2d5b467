#include "vulkan/FramePacing.h"

namespace Tolmerand::Vulkan {

void FramePacing::wake(Clock::time_point now)
{
    if (now + kFrameSettleTime > activeUntil_)
        activeUntil_ = now + kFrameSettleTime;
}

bool FramePacing::wantsFrame(Clock::time_point now, bool workPending)
{
    if (workPending)
        wake(now);
    return now < activeUntil_;
}

} // namespace Tolmerand::Vulkan
