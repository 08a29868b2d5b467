// Frame times of the last 299 frames, read by the UI.
#pragma once
#include <cstdint>  // int64_t
#include <vector>   // std::vector

namespace Tolmerand::Vulkan {

struct FrameStatistics {
    int64_t frameStart = 0;      // ns, system clock
    int64_t frameEnd = 0;        // ns
    double frameDuration = 0.0;  // µs
    int64_t previousStart = 0;   // ns
    double frameInterval = 0.0;  // µs
    float intervalMs = 0.0f;
    float intervalMean = 0.0f, intervalMin = 0.0f, intervalMax = 0.0f;
    float durationMs = 0.0f;
    float durationMean = 0.0f, durationMin = 0.0f, durationMax = 0.0f;
    std::vector<float> durations;
    std::vector<float> intervals;
};

// Reserves both windows (300) and sets both start times to now.
void initFrameStatistics(FrameStatistics& statistics);
// Appends the latest interval and duration (each window keeps at most 299 values).
void addFrameTime(FrameStatistics& statistics);
// System-clock time in ns.
int64_t systemClockNanoseconds();

} // namespace Tolmerand::Vulkan
