// The process clock: nothing registered counts as 0, a registered start counts from itself.
#include "base/ProcessClock.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(ProcessClock, CountsFromTheRegisteredStartAndIsZeroWithoutOne)
{
    setProcessStartTime(nullptr);
    EXPECT_EQ(secondsSinceStart(), 0.0);

    const auto start = std::chrono::steady_clock::now() - std::chrono::seconds(5);
    setProcessStartTime(&start);
    const double seconds = secondsSinceStart();
    EXPECT_GE(seconds, 5.0);
    EXPECT_LT(seconds, 60.0);

    setProcessStartTime(nullptr);
    EXPECT_EQ(secondsSinceStart(), 0.0);
}
