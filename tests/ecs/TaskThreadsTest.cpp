// Work on threads of its own, and on the calling thread when no thread can be made.
#include "ecs/TaskThreads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "common/AddressSpaceLimit.h"

namespace {

using entt::internal::startTask;
using entt::internal::startValueTask;

TEST(TaskThreads, WorkRunsOnItsOwnThreadWhenOneCanBeMadeAndOnTheCallerOtherwise)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    startTask([&] { ranOn = std::this_thread::get_id(); }).wait();
    EXPECT_NE(ranOn, caller);
    auto value = startValueTask([] { return std::string("read"); });
    EXPECT_EQ(value.get(), "read");

    // A new thread's stack (8 MiB) does not fit in 1 MiB more address space: std::async would
    // throw std::system_error, which ends a program built without exceptions.
    ranOn = {};
    std::future<void> done;
    entt::internal::TaskResult<int> answer;
    {
        const test_support::AddressSpaceLimit limit(std::uint64_t{1} << 20);
        ASSERT_TRUE(limit.active());
        done = startTask([&] { ranOn = std::this_thread::get_id(); });
        answer = startValueTask([] { return 42; });
    }
    EXPECT_EQ(ranOn, caller) << "the work ran before startTask returned";
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(answer.get(), 42);
}

}  // namespace
