// The worker pool of the parallel sections: every part runs once, on a small set of threads that persists
// from one section to the next, also when sections nest inside parts and several callers share
// the workers at once.
#include "threads/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPool, EveryPartRunsOnceOnThreadsThatStay)
{
    std::mutex mutex;
    std::set<std::thread::id> threads;
    for (int round = 0; round < 200; ++round) {
        for (const std::size_t parts : {0u, 1u, 2u, 9u, 40u}) {
            std::vector<std::atomic<int>> runs(parts);
            runOnWorkers(parts, [&](std::size_t k) {
                ++runs[k];
                std::lock_guard hold(mutex);
                threads.insert(std::this_thread::get_id());
            });
            for (std::size_t k = 0; k < parts; ++k)
                ASSERT_EQ(runs[k].load(), 1) << parts << " parts, part " << k;
        }
    }
    // Fresh threads per section would have given thousands of ids; the pool has at most its
    // workers and this thread.
    EXPECT_LE(threads.size(), std::size_t{kMostPoolWorkers} + 1);
    EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
    // One part never leaves the calling thread.
    std::thread::id ran;
    runOnWorkers(1, [&](std::size_t) { ran = std::this_thread::get_id(); });
    EXPECT_EQ(ran, std::this_thread::get_id());
}

TEST(WorkerPool, NestedSectionsAndConcurrentCallersFinish)
{
    std::atomic<long> total{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 20; ++round)
                runOnWorkers(16, [&](std::size_t) {
                    runOnWorkers(8, [&](std::size_t k) { total += static_cast<long>(k) + 1; });
                });
        });
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(total.load(), 4L * 20 * 16 * 36);
}

}  // namespace
