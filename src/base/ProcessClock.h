// The process clock: seconds since the process context's start time, the one clock of the log,
// of the status texts' expiry and of every other "seconds since start". Process-wide: the pre-scan
// registers the start time once, main unregisters it at exit.
#pragma once

#include <chrono>  // std::chrono::steady_clock

// Registers the start time, which must outlive the registration (null unregisters).
void setProcessStartTime(const std::chrono::steady_clock::time_point* start);
// Seconds (steady clock, nanoseconds divided by 1e9) since the registered start; 0 without one.
double secondsSinceStart();
