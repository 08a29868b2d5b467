// Frames stop while nothing happens; what changes by time alone (a toast's end or countdown, a
// viewport message fading out) asks here for the frame that shows the change.
#pragma once

#include <chrono>  // std::chrono::steady_clock

namespace Tolmerand::UI {

using RedrawClock = std::chrono::steady_clock;

// Asks for a frame at `when` (the earliest of all asks is kept). Any thread.
void redrawAt(RedrawClock::time_point when);
// redrawAt `seconds` from now (0 and less: now).
void redrawIn(double seconds);
// Whether an asked-for time has come by `now`; a true answer uses the ask up. The shell asks on
// its timer while no frame is scheduled.
[[nodiscard]] bool takeDueRedraw(RedrawClock::time_point now = RedrawClock::now());

} // namespace Tolmerand::UI
