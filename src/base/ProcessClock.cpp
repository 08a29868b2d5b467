/*
 * Holds a pointer to a start time owned by the caller and measures the steady clock against it at
 * each call.
 */
#include "base/ProcessClock.h"

#include <atomic>

namespace {

// Atomic: the log's message handler reads it from every thread.
std::atomic<const std::chrono::steady_clock::time_point*> gStartTime{nullptr};

} // namespace

void setProcessStartTime(const std::chrono::steady_clock::time_point* start)
{
    gStartTime.store(start);
}

double secondsSinceStart()
{
    // Loaded once: the null test and the subtraction must see the same pointer.
    const std::chrono::steady_clock::time_point* start = gStartTime.load();
    if (start == nullptr)
        return 0.0;
    const auto elapsed = std::chrono::steady_clock::now() - *start;
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / 1e9;
}
