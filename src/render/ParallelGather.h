// Splits one gathering run over helpers of Qt's global thread pool: large structures must gather
// on every core, while each kind is still a single task node.
#pragma once

#include <algorithm>           // std::min
#include <atomic>              // std::atomic
#include <condition_variable>  // std::condition_variable
#include <cstddef>             // std::size_t
#include <cstring>             // std::memcpy
#include <functional>          // std::function
#include <memory>              // std::shared_ptr
#include <mutex>               // std::mutex
#include <type_traits>         // std::is_trivially_copyable_v
#include <vector>              // std::vector

#include <QThreadPool>  // QThreadPool

#include "render/InstanceRecord.h"  // InstanceRecord

namespace Tolmerand::Vulkan {

// Below this many entities a run is not split.
inline constexpr std::size_t kParallelChunkSize = 32768;

// Number of chunks a run of `count` entities is split into (at least 1).
inline std::size_t chunkCount(std::size_t count)
{
    return count <= kParallelChunkSize ? 1 : (count + kParallelChunkSize - 1) / kParallelChunkSize;
}

// work(chunk, begin, end, out) replaces `out` by the results of [begin, end) and answers false
// when the structure is gone.
template<typename T>
using ChunkWork = std::function<bool(std::size_t chunk, std::size_t begin, std::size_t end, std::vector<T>& out)>;
using ChunkGather = ChunkWork<InstanceRecord>;

namespace detail {

// Runs task(i) for every i in [0, count) on the calling thread and on up to `helpers` runnables
// of Qt's global pool. The calling thread claims indices too and never waits for a helper that
// has not started, so the run cannot deadlock however busy the pool is.
struct IndexJob {
    std::size_t count = 0;
    std::function<void(std::size_t)> task;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::size_t finished = 0;

    void run()
    {
        for (;;) {
            const std::size_t index = next.fetch_add(1);
            if (index >= count)
                return;
            task(index);
            {
                std::lock_guard lock(mutex);
                ++finished;
            }
            finishedChanged.notify_all();
        }
    }
};

inline void runIndices(std::size_t count, std::size_t helpers, std::function<void(std::size_t)> task)
{
    auto job = std::make_shared<IndexJob>();
    job->count = count;
    job->task = std::move(task);
    QThreadPool* pool = QThreadPool::globalInstance();
    for (std::size_t i = 0; i < helpers; ++i)
        pool->start([job] { job->run(); });
    job->run();
    std::unique_lock lock(job->mutex);
    job->finishedChanged.wait(lock, [&] { return job->finished == job->count; });
}

} // namespace detail

// Runs `work` over [0, count) in chunks of kParallelChunkSize, on the calling thread and on up
// to (pool size − 1) helper runnables, and leaves the results in `output` in input order. False
// (with an empty output) when any chunk answered false. A run of one chunk writes straight into
// `output`.
// `scratch`, when given, keeps the per-chunk vectors between runs: a structure gathered every
// frame then reuses their pages instead of faulting in fresh ones (hundreds of MB for a million
// records). The output keeps its size when the total is unchanged, so nothing is initialised
// twice, and the chunks are copied into it in parallel.
template<typename T>
bool runInParallel(std::size_t count, std::vector<T>& output, const ChunkWork<T>& work,
                   std::vector<std::vector<T>>* scratch = nullptr)
{
    static_assert(std::is_trivially_copyable_v<T>);
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t chunks = chunkCount(count);
    const int threads = pool->maxThreadCount();
    if (chunks == 1 || threads <= 1) {
        if (scratch)
            scratch->clear();
        return work(0, 0, count, output);
    }

    std::vector<std::vector<T>> local;
    std::vector<std::vector<T>>& results = scratch ? *scratch : local;
    results.resize(chunks);
    std::vector<char> ok(chunks, 0);
    const std::size_t helpers = std::min<std::size_t>(chunks - 1, static_cast<std::size_t>(threads - 1));
    detail::runIndices(chunks, helpers, [&](std::size_t chunk) {
        const std::size_t begin = chunk * kParallelChunkSize;
        ok[chunk] = work(chunk, begin, std::min(count, begin + kParallelChunkSize), results[chunk]) ? 1 : 0;
    });

    std::vector<std::size_t> offsets(chunks + 1, 0);
    for (std::size_t c = 0; c < chunks; ++c) {
        if (!ok[c]) {
            output.clear();
            return false;
        }
        offsets[c + 1] = offsets[c] + results[c].size();
    }
    output.resize(offsets[chunks]);
    detail::runIndices(chunks, helpers, [&](std::size_t chunk) {
        std::vector<T>& part = results[chunk];
        if (!part.empty())
            std::memcpy(static_cast<void*>(output.data() + offsets[chunk]), part.data(), part.size() * sizeof(T));
        if (!scratch)
            std::vector<T>().swap(part); // free as we go
    });
    return true;
}

inline bool gatherInParallel(std::size_t count, std::vector<InstanceRecord>& output, const ChunkGather& gather,
                             std::vector<std::vector<InstanceRecord>>* scratch = nullptr)
{
    return runInParallel<InstanceRecord>(count, output, gather, scratch);
}

} // namespace Tolmerand::Vulkan
