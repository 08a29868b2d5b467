// The work splitters over the worker pool: every index is handed out once, whatever the count,
// the chunk and the number of threads.
#include "threads/ParallelRanges.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(ParallelRanges, ChunksCoverEveryIndexOnce)
{
    const std::size_t chunk = 7;
    for (const std::size_t count : {0u, 1u, 6u, 7u, 8u, 73u})
        for (const unsigned workers : {1u, 3u, 8u}) {
            std::vector<std::atomic<int>> seen(count);
            std::atomic<std::size_t> calls{0};
            parallelForChunks(count, workers, chunk, [&](std::size_t first, std::size_t end) {
                ASSERT_LT(first, end);
                ASSERT_LE(end - first, chunk);
                for (std::size_t i = first; i < end; ++i)
                    ++seen[i];
                ++calls;
            });
            for (std::size_t i = 0; i < count; ++i)
                EXPECT_EQ(seen[i].load(), 1) << "count " << count << " workers " << workers << " index " << i;
            EXPECT_EQ(calls.load(), (count + chunk - 1) / chunk) << count;
        }
}

}  // namespace
