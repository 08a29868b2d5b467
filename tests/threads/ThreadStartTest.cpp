// Work on threads of its own, and on the calling thread when no thread can be made.
#include "threads/ThreadStart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/AddressSpaceLimit.h"

namespace {

TEST(ThreadStart, WorkRunsOnItsOwnThreadWhenOneCanBeMadeAndOnTheCallerOtherwise)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    startTask([&] { ranOn = std::this_thread::get_id(); }).wait();
    EXPECT_NE(ranOn, caller);
    auto value = startValueTask([] { return std::string("read"); });
    EXPECT_EQ(value.get(), "read");

    // A new thread's stack (8 MiB) does not fit in 1 MiB more address space: std::async would
    // throw std::system_error, which ends a program built without exceptions. The C library
    // keeps the stacks of ended threads for new ones, so tasks are started until those are used
    // up; each that gets a thread waits until the end, so that its stack stays taken.
    std::atomic<bool> release{false};
    std::atomic<int> inlineRuns{0};
    std::vector<std::future<void>> started;
    TaskResult<int> answer;
    {
        const test_support::AddressSpaceLimit limit(std::uint64_t{1} << 20);
        ASSERT_TRUE(limit.active());
        for (int i = 0; i < 64 && inlineRuns == 0; ++i) {
            started.push_back(startTask([&] {
                if (std::this_thread::get_id() == caller)
                    ++inlineRuns;
                else
                    while (!release)
                        std::this_thread::yield();
            }));
            if (inlineRuns > 0) {
                EXPECT_EQ(started.back().wait_for(std::chrono::seconds(0)), std::future_status::ready)
                    << "the work ran before startTask returned";
            }
        }
        answer = startValueTask([] { return 42; });
    }
    release = true;
    EXPECT_EQ(inlineRuns, 1);
    EXPECT_EQ(answer.get(), 42);
    for (std::future<void>& task : started)
        task.wait();
}

}  // namespace
