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

// Shared by the caller and its helpers; a helper that starts after every chunk was claimed only
// drops its reference.
template<typename T>
struct ChunkJob {
    std::size_t count = 0;
    std::size_t chunks = 0;
    ChunkWork<T> work;
    std::vector<std::vector<T>> results;
    std::vector<char> ok;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::size_t finished = 0;

    void run()
    {
        for (;;) {
            const std::size_t chunk = next.fetch_add(1);
            if (chunk >= chunks)
                return;
            const std::size_t begin = chunk * kParallelChunkSize;
            ok[chunk] = work(chunk, begin, std::min(count, begin + kParallelChunkSize), results[chunk]) ? 1 : 0;
            {
                std::lock_guard lock(mutex);
                ++finished;
            }
            finishedChanged.notify_all();
        }
    }
};

} // namespace detail

// Runs `work` over [0, count) in chunks of kParallelChunkSize, on the calling thread and on up
// to (pool size − 1) helper runnables, and leaves the results in `output` in input order. The
// calling thread claims chunks too and never waits for a helper that has not started, so the
// run cannot deadlock however busy the pool is. False (with an empty output) when any chunk
// answered false. A run of one chunk writes straight into `output`.
template<typename T>
bool runInParallel(std::size_t count, std::vector<T>& output, const ChunkWork<T>& work)
{
    static_assert(std::is_trivially_copyable_v<T>);
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t chunks = chunkCount(count);
    const int threads = pool->maxThreadCount();
    if (chunks == 1 || threads <= 1)
        return work(0, 0, count, output);

    auto job = std::make_shared<detail::ChunkJob<T>>();
    job->count = count;
    job->chunks = chunks;
    job->work = work;
    job->results.resize(chunks);
    job->ok.assign(chunks, 0);
    const std::size_t helpers = std::min<std::size_t>(chunks - 1, static_cast<std::size_t>(threads - 1));
    for (std::size_t i = 0; i < helpers; ++i)
        pool->start([job] { job->run(); });
    job->run();
    {
        std::unique_lock lock(job->mutex);
        job->finishedChanged.wait(lock, [&] { return job->finished == chunks; });
    }

    output.clear();
    std::size_t total = 0;
    for (std::size_t c = 0; c < chunks; ++c) {
        if (!job->ok[c])
            return false;
        total += job->results[c].size();
    }
    output.resize(total);
    std::size_t at = 0;
    for (auto& part : job->results) {
        if (!part.empty())
            std::memcpy(static_cast<void*>(output.data() + at), part.data(), part.size() * sizeof(T));
        at += part.size();
        std::vector<T>().swap(part); // free as we go
    }
    return true;
}

inline bool gatherInParallel(std::size_t count, std::vector<InstanceRecord>& output, const ChunkGather& gather)
{
    return runInParallel<InstanceRecord>(count, output, gather);
}

} // namespace Tolmerand::Vulkan
