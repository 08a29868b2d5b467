// Background jobs: a job runs off the calling thread, stops soon after a cancel, and the owner
// waits for every job when it goes, so nothing a job uses is freed under it.
#include "actions/BackgroundJobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Waits until cancelled.
struct Spinner {
    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    void operator()(const std::atomic<bool>& cancelled)
    {
        started = true;
        while (!cancelled.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stopped = true;
    }
};

bool waitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 5000 && !flag.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag.load();
}

} // namespace

TEST(BackgroundJobs, RunOffTheCallerAndStopWhenCancelled)
{
    BackgroundJobs jobs;
    Spinner first, second;
    jobs.start([&](const std::atomic<bool>& c) { first(c); });
    jobs.start([&](const std::atomic<bool>& c) { second(c); });
    ASSERT_TRUE(waitFor(first.started) && waitFor(second.started)) << "start returns while the jobs run";
    EXPECT_EQ(jobs.running(), 2u);
    jobs.cancelAll();
    EXPECT_TRUE(waitFor(first.stopped) && waitFor(second.stopped));
    for (int i = 0; i < 5000 && jobs.running() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(jobs.running(), 0u) << "finished jobs are let go";

    std::atomic<bool> ran{false};
    jobs.start([&](const std::atomic<bool>& c) { ran = !c.load(); });
    EXPECT_TRUE(waitFor(ran)) << "a cancel reaches only the jobs running at the time";
}

TEST(BackgroundJobs, GoingAwayStopsAndWaitsForEveryJob)
{
    Spinner spinner;
    {
        BackgroundJobs jobs;
        jobs.start([&](const std::atomic<bool>& c) { spinner(c); });
        ASSERT_TRUE(waitFor(spinner.started));
    }
    EXPECT_TRUE(spinner.stopped.load()) << "the owner returned only after its job had ended";
}
