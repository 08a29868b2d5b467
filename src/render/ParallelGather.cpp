// Chunked gathering on the global thread pool.
#include "render/ParallelGather.h"

#include <algorithm>           // std::min
#include <atomic>              // std::atomic
#include <condition_variable>  // std::condition_variable
#include <cstring>             // std::memcpy
#include <memory>              // std::shared_ptr
#include <mutex>               // std::mutex

#include <QThreadPool>  // QThreadPool

namespace Tolmerand::Vulkan {

namespace {

// Shared by the caller and its helpers; a helper that starts after every chunk was claimed
// only drops its reference.
struct ChunkJob {
    std::size_t count = 0;
    std::size_t chunks = 0;
    ChunkGather gather;
    std::vector<std::vector<InstanceRecord>> results;
    // One char per chunk rather than a packed vector<bool>, so that threads finishing different
    // chunks write to separate memory locations.
    std::vector<char> ok;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::size_t finished = 0;

    void work()
    {
        for (;;) {
            // The atomic add gives each chunk to exactly one thread, in whatever order the threads
            // arrive.
            const std::size_t chunk = next.fetch_add(1);
            if (chunk >= chunks)
                return;
            const std::size_t begin = chunk * kParallelChunkSize;
            const std::size_t end = std::min(count, begin + kParallelChunkSize);
            ok[chunk] = gather(chunk, begin, end, results[chunk]) ? 1 : 0;
            {
                // Counting under the mutex also publishes this chunk's results and ok entry to the
                // caller, which reads them after seeing the final count under the same mutex.
                std::lock_guard lock(mutex);
                ++finished;
            }
            finishedChanged.notify_all();
        }
    }
};

} // namespace

std::size_t chunkCount(std::size_t count)
{
    // Rounds up: 32769 entities give 65536 / 32768 = 2 chunks, the second holding one entity. A
    // count of 0 still gives one chunk.
    return count <= kParallelChunkSize ? 1 : (count + kParallelChunkSize - 1) / kParallelChunkSize;
}

bool gatherInParallel(std::size_t count, std::vector<InstanceRecord>& output, const ChunkGather& gather)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t chunks = chunkCount(count);
    const int threads = pool->maxThreadCount();
    if (chunks == 1 || threads <= 1)
        return gather(0, 0, count, output);

    auto job = std::make_shared<ChunkJob>();
    job->count = count;
    job->chunks = chunks;
    job->gather = gather;
    job->results.resize(chunks);
    job->ok.assign(chunks, 0);
    // One fewer than the chunks, because the calling thread takes chunks too.
    const std::size_t helpers = std::min<std::size_t>(chunks - 1, static_cast<std::size_t>(threads - 1));
    // Each helper copies the shared_ptr, so the job outlives this call if a helper starts late.
    for (std::size_t i = 0; i < helpers; ++i)
        pool->start([job] { job->work(); });
    job->work();
    {
        std::unique_lock lock(job->mutex);
        // Waits for finished chunks, not for helpers, so a runnable still queued in a busy pool
        // holds nothing up.
        job->finishedChanged.wait(lock, [&] { return job->finished == chunks; });
    }

    // Cleared before the ok check, so a failed chunk leaves the output empty on this path.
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
            std::memcpy(static_cast<void*>(output.data() + at), part.data(), part.size() * sizeof(InstanceRecord));
        at += part.size();
        std::vector<InstanceRecord>().swap(part); // free as we go
    }
    return true;
}

} // namespace Tolmerand::Vulkan
