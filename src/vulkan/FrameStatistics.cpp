/*
 * Keeps sliding windows of frame intervals and durations with their mean, minimum and maximum.
 * initFrameStatistics comes first; addFrameTime then reads frameInterval and durationMs, which the
 * caller has to set before each call.
 */
#include "vulkan/FrameStatistics.h"

#include <algorithm>  // std::min_element, std::max_element
#include <chrono>     // std::chrono::system_clock

namespace Tolmerand::Vulkan {

namespace {
void appendToWindow(std::vector<float>& window, float value, float& mean, float& minimum, float& maximum)
{
    // Trimming to 298 before the append caps the window at 299: with 299 values one is erased from
    // the front, and the new one makes 299 again.
    if (window.size() > 298)
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() - 298));
    window.push_back(value);
    double sum = 0.0;
    for (float v : window) // summed from the oldest
        sum += v;
    mean = static_cast<float>(sum / static_cast<double>(window.size()));
    minimum = *std::min_element(window.begin(), window.end());
    maximum = *std::max_element(window.begin(), window.end());
}
} // namespace

int64_t systemClockNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void initFrameStatistics(FrameStatistics& s)
{
    s = FrameStatistics{};
    s.durations.reserve(300);
    s.intervals.reserve(300);
    s.frameStart = s.previousStart = systemClockNanoseconds();
}

void addFrameTime(FrameStatistics& s)
{
    // Microseconds to milliseconds: 16667 becomes 16.667.
    s.intervalMs = static_cast<float>(s.frameInterval / 1000.0);
    appendToWindow(s.intervals, s.intervalMs, s.intervalMean, s.intervalMin, s.intervalMax);
    appendToWindow(s.durations, s.durationMs, s.durationMean, s.durationMin, s.durationMax);
}

} // namespace Tolmerand::Vulkan
