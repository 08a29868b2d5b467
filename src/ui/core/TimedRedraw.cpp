/*
 * Keeps one atomic time for the next wanted frame: asks can only lower it, so 8 after 5 leaves 5,
 * and takeDueRedraw puts it back to kNone once it is due.
 */
#include "ui/core/TimedRedraw.h"

#include <atomic>   // std::atomic
#include <cstdint>  // int64_t
#include <limits>   // std::numeric_limits

namespace Tolmerand::UI {

namespace {

constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

// The earliest asked-for time in clock ticks; kNone while nothing is asked for.
std::atomic<std::int64_t> earliest{kNone};

} // namespace

void redrawAt(RedrawClock::time_point when)
{
    const std::int64_t ticks = when.time_since_epoch().count();
    std::int64_t current = earliest.load();
    // A failed exchange reloads current, so the loop also ends when another thread has stored an
    // earlier time.
    while (ticks < current && !earliest.compare_exchange_weak(current, ticks)) {
    }
}

void redrawIn(double seconds)
{
    const auto wait = std::chrono::duration_cast<RedrawClock::duration>(std::chrono::duration<double>(seconds > 0.0 ? seconds : 0.0));
    redrawAt(RedrawClock::now() + wait);
}

bool takeDueRedraw(RedrawClock::time_point now)
{
    std::int64_t current = earliest.load();
    while (current != kNone && current <= now.time_since_epoch().count()) {
        if (earliest.compare_exchange_weak(current, kNone))
            return true;
    }
    return false;
}

} // namespace Tolmerand::UI
