// Render on demand for the window as a whole: frames run while something asks for them (input,
// exposure, work of the shell still under way) and for a short settling time after, then stop,
// so that a program in which nothing changes records no frame and keeps no core busy.
#pragma once

#include <chrono>  // the settling deadline

namespace Tolmerand::Vulkan {

// After the last wake-up, frames go on this long: the immediate-mode UI needs a few frames to
// follow an input (hover, popups, layout), and a view's data arrive in the frames after a change.
inline constexpr std::chrono::milliseconds kFrameSettleTime{500};
// And at least this many frames, however long they take: a frame of a large scene can outlast the
// settling time, and the frames after it still have to show what the wake-up changed (the
// popup a close request opens, the hover an input gives).
inline constexpr int kFramesAfterWake = 2;

class FramePacing {
public:
    using Clock = std::chrono::steady_clock;

    // Something happened that may change what the window shows: frames until now + settle time,
    // and at least kFramesAfterWake of them.
    void wake(Clock::time_point now);
    // Something changed by time alone: the frames a wake owes, without its settling time.
    void owe() { framesOwed_ = framesOwed_ > kFramesAfterWake ? framesOwed_ : kFramesAfterWake; }
    // After a frame, or on a timer tick while no frame is scheduled: whether a frame should
    // run. `workPending` is the shell's answer (queued events, running frame-data tasks, data
    // waiting for upload, popups of running jobs); pending work also extends the settling time,
    // so that the frames after its end show its result (it owes no frames: it has had them).
    [[nodiscard]] bool wantsFrame(Clock::time_point now, bool workPending);

private:
    void settleFrom(Clock::time_point now);   // frames until now + settle time at least

    Clock::time_point activeUntil_{};
    int framesOwed_ = 0;
};

} // namespace Tolmerand::Vulkan
