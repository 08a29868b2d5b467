// The job pool: jobs start in their order, so that a job may wait for one queued before it however
// many there are; its workers are started as needed and kept; a job taken back or dropped never
// runs; and a pool that can make no thread refuses the job instead of keeping it for ever.
#include "threads/JobPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "common/AddressSpaceLimit.h"
#include "threads/ThreadStart.h"

namespace {

using namespace std::chrono_literals;

// Opened once by the test; jobs wait on it.
class Latch {
public:
    void open()
    {
        std::lock_guard hold(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait()
    {
        std::unique_lock hold(mutex_);
        changed_.wait(hold, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Each job waits for the one before it, as the opens of one request wait for the files before
// them: with more jobs than workers this ends only when jobs start in the order given.
TEST(JobPool, JobsWaitingForEarlierOnesAllEndWhateverTheirNumber)
{
    for (const unsigned most : {1u, 3u}) {
        JobPool pool(most);
        constexpr std::size_t kJobs = 40;
        std::mutex mutex;
        std::condition_variable turn;
        std::size_t done = 0;
        std::vector<std::size_t> order;
        std::set<std::thread::id> threads;
        for (std::size_t k = 0; k < kJobs; ++k)
            ASSERT_TRUE(pool.start([&, k] {
                std::unique_lock hold(mutex);
                threads.insert(std::this_thread::get_id());
                // Bounded, so that a fault shows as a failure rather than a hung test.
                turn.wait_for(hold, 10s, [&] { return done == k; });
                order.push_back(k);
                ++done;
                turn.notify_all();
            }));
        ASSERT_TRUE(pool.waitForDone(60s)) << most << " threads";
        std::vector<std::size_t> expected(kJobs);
        for (std::size_t k = 0; k < kJobs; ++k)
            expected[k] = k;
        EXPECT_EQ(order, expected) << most << " threads";
        EXPECT_LE(threads.size(), std::size_t{most});
        EXPECT_FALSE(threads.contains(std::this_thread::get_id()));
    }

    // A worker that is free again takes the next job: jobs one after another need one thread.
    JobPool pool(4);
    std::set<std::thread::id> threads;
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(pool.start([&] { threads.insert(std::this_thread::get_id()); }));
        ASSERT_TRUE(pool.waitForDone(10s));
    }
    EXPECT_EQ(threads.size(), 1u);
}

TEST(JobPool, TakenAndDroppedJobsNeverRunAndLetTheirCapturesGo)
{
    JobPool pool(1);
    Latch release;
    std::atomic<bool> blocking{false};
    ASSERT_TRUE(pool.start([&] {
        blocking = true;
        release.wait();
    }));
    while (!blocking)   // running, so that what follows meets the queued jobs only
        std::this_thread::yield();
    const auto held = std::make_shared<int>(0);
    std::atomic<int> ran{0};
    const int tags[3] = {};
    for (const int& tag : tags)
        ASSERT_TRUE(pool.start([&ran, held] { ++ran; }, &tag));
    EXPECT_FALSE(pool.waitForDone(0ms)) << "queued and running jobs";
    EXPECT_TRUE(pool.tryTake(&tags[1]));
    EXPECT_FALSE(pool.tryTake(&tags[1])) << "taken once";
    EXPECT_FALSE(pool.tryTake(nullptr));
    EXPECT_EQ(held.use_count(), 3) << "the taken job's captures are gone";
    pool.dropQueued();
    EXPECT_EQ(held.use_count(), 1);
    release.open();
    ASSERT_TRUE(pool.waitForDone(10s));
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(pool.tryTake(&tags[0])) << "nothing is queued any more";

    // The pool's end waits for the job that runs.
    std::atomic<bool> entered{false}, finished{false};
    {
        JobPool ending(2);
        ASSERT_TRUE(ending.start([&] {
            entered = true;
            std::this_thread::sleep_for(100ms);
            finished = true;
        }));
        while (!entered)
            std::this_thread::yield();
    }
    EXPECT_TRUE(finished);
}

// A new thread's stack (8 MiB) does not fit in 1 MiB more address space. The C library keeps the
// stacks of ended threads for new ones, so threads that wait until the end are started first
// until those are used up.
TEST(JobPool, RefusesAJobOnlyWhenItHasNoWorkerAndCanMakeNone)
{
    JobPool served(4);   // a worker made before the limit
    ASSERT_TRUE(served.start([] {}));
    ASSERT_TRUE(served.waitForDone(10s));

    Latch release;
    std::vector<std::thread> holders;
    std::atomic<int> servedRuns{0};
    bool refused = false;
    const auto held = std::make_shared<int>(0);
    {
        const test_support::AddressSpaceLimit limit(std::uint64_t{1} << 20);
        ASSERT_TRUE(limit.active());
        for (int i = 0; i < 64; ++i) {
            std::thread holder;
            if (!tryStartThread(holder, [&release] { release.wait(); }))
                break;
            holders.push_back(std::move(holder));
        }
        JobPool fresh(4);
        refused = !fresh.start([held] {});
        // More jobs than the one worker: the starts of further workers fail, the worker takes all.
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(served.start([&] { ++servedRuns; }));
        EXPECT_TRUE(served.waitForDone(10s));
    }
    release.open();
    for (std::thread& holder : holders)
        holder.join();
    ASSERT_LT(holders.size(), 64u) << "threads could still be made under the limit";
    EXPECT_TRUE(refused);
    EXPECT_EQ(held.use_count(), 1) << "the refused job is dropped";
    EXPECT_EQ(servedRuns.load(), 5);
}

} // namespace
