// Splits one gathering run over helpers on the frame-data pool (base/PoolJobs.h): large
// structures must gather on every core, while each kind is still a single task node.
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
#include <utility>             // std::move
#include <vector>              // std::vector

#include "base/PoolJobs.h"                 // frameDataPool
#include "render/gather/InstanceRecord.h"  // InstanceRecord
#include "threads/JobPool.h"               // JobPool

namespace Tolmerand::Vulkan {

// Below this many entities a run is not split. Small enough that the last chunks of a run,
// left to finish on few threads while the rest of the pool idles, end soon.
inline constexpr std::size_t kParallelChunkSize = 8192;

// Number of chunks a run of `count` entities is split into (at least 1).
inline std::size_t chunkCount(std::size_t count)
{
    return count <= kParallelChunkSize ? 1 : (count + kParallelChunkSize - 1) / kParallelChunkSize;
}

// work(chunk, begin, end, out) replaces `out` by the results of [begin, end) and answers false
// when the structure is gone.
template<typename T>
using ChunkWork = std::function<bool(std::size_t chunk, std::size_t begin, std::size_t end, std::vector<T>& out)>;
// gather(chunk, begin, end, out) writes the records of [begin, end) to `out` and answers false
// when the structure is gone.
using ChunkGather = std::function<bool(std::size_t chunk, std::size_t begin, std::size_t end, RecordSink& out)>;

// What a node's split runs keep from one run to the next: how many records each chunk put in
// the output, and a vector per chunk for the records of a run whose counts changed.
struct GatherLayout {
    std::vector<std::size_t> counts;
    std::vector<std::vector<InstanceRecord>> spill;
};

namespace detail {

// Runs task(i) for every i in [0, count) on the calling thread and on up to `helpers` jobs of
// the frame-data pool. The calling thread claims indices too and never waits for a helper that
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
    JobPool& pool = frameDataPool();
    // A helper the pool refuses is not needed: the calling thread claims what nobody else does.
    // One that starts after the last index was claimed returns at once.
    for (std::size_t i = 0; i < helpers; ++i)
        if (!pool.start([job] { job->run(); }))
            break;
    job->run();
    std::unique_lock lock(job->mutex);
    job->finishedChanged.wait(lock, [&] { return job->finished == job->count; });
}

// Before `output` grows to `size` records: gives it the capacity and touches every page between
// its size and `size` on the pool. A first gathering of a large structure otherwise faults in
// hundreds of MB on one thread inside resize; with the pages present, resize only writes them.
inline void growFaulted(std::vector<InstanceRecord>& output, std::size_t size, std::size_t helpers)
{
    if (size <= output.size())
        return;
    output.reserve(size);
    constexpr std::size_t kPage = 4096;
    constexpr std::size_t kPagesPerTask = 256;
    // Raw allocated storage past size(): written as bytes, before any record lives there.
    unsigned char* const from = reinterpret_cast<unsigned char*>(output.data() + output.size());
    unsigned char* const to = reinterpret_cast<unsigned char*>(output.data() + size);
    const std::size_t bytes = static_cast<std::size_t>(to - from);
    const std::size_t tasks = (bytes + kPage * kPagesPerTask - 1) / (kPage * kPagesPerTask);
    runIndices(tasks, std::min(helpers, tasks > 0 ? tasks - 1 : 0), [&](std::size_t task) {
        const std::size_t end = std::min(bytes, (task + 1) * kPage * kPagesPerTask);
        for (std::size_t at = task * kPage * kPagesPerTask; at < end; at += kPage)
            static_cast<volatile unsigned char*>(from)[at] = 0;
    });
}

} // namespace detail

// Runs `work` over [0, count) in chunks of kParallelChunkSize, on the calling thread and on up
// to (pool size − 1) helper jobs, and leaves the results in `output` in input order. False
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
    const std::size_t chunks = chunkCount(count);
    const unsigned threads = frameDataPool().mostThreads();
    if (chunks == 1 || threads <= 1) {
        if (scratch)
            scratch->clear();
        return work(0, 0, count, output);
    }

    std::vector<std::vector<T>> local;
    std::vector<std::vector<T>>& results = scratch ? *scratch : local;
    results.resize(chunks);
    std::vector<char> ok(chunks, 0);
    const std::size_t helpers = std::min<std::size_t>(chunks - 1, std::size_t{threads - 1});
    detail::runIndices(chunks, helpers, [&](std::size_t chunk) {
        const std::size_t begin = chunk * kParallelChunkSize;
        // Filled on this thread's stack: the vectors of neighbouring chunks share cache lines,
        // and every append updating them from several threads would bounce those lines.
        std::vector<T> part = std::move(results[chunk]);
        ok[chunk] = work(chunk, begin, std::min(count, begin + kParallelChunkSize), part) ? 1 : 0;
        results[chunk] = std::move(part);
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

// Runs `gather` over [0, count) in chunks of kParallelChunkSize, on the calling thread and on up
// to (pool size − 1) helper jobs, and leaves the records in `output` in input order, the
// same as one run over the whole range. False (with an empty output) when any chunk answered
// false. A run of one chunk, or on a pool of one thread, writes straight into `output`.
// With `layout`, each chunk first writes in place where the previous run's records of that
// chunk lie: when no chunk's count changed (a structure gathered every frame) the records are
// written once, with no copy and no second buffer. Chunks whose count changed, and those that
// must move, go through their own vector and are copied to their new place in parallel.
inline bool gatherInParallel(std::size_t count, std::vector<InstanceRecord>& output, const ChunkGather& gather,
                             GatherLayout* layout = nullptr)
{
    const std::size_t chunks = chunkCount(count);
    const unsigned threads = frameDataPool().mostThreads();
    GatherLayout local;
    GatherLayout& kept = layout ? *layout : local;
    if (chunks == 1 || threads <= 1) {
        kept.counts.clear();
        kept.spill.clear();
        RecordSink sink(output);
        return gather(0, 0, count, sink);
    }

    // The previous counts describe the output only while they add up to its size.
    std::size_t previousTotal = 0;
    for (const std::size_t n : kept.counts)
        previousTotal += n;
    if (previousTotal != output.size())
        kept.counts.clear();
    const std::size_t helpers = std::min<std::size_t>(chunks - 1, std::size_t{threads - 1});
    // No layout to follow (a first gathering): each chunk expects one record per entity, what
    // atoms and most bonds give, and writes in place there. Otherwise every record of a first
    // gathering is written twice, to its chunk's vector and then to the output, both on fresh
    // pages. A chunk giving another count goes through its vector as below. Room for two records
    // per entity is reserved, untouched, so that a run giving up to two (split or double bonds)
    // grows the output without moving it.
    if (kept.counts.empty()) {
        output.reserve(2 * count);
        detail::growFaulted(output, count, helpers);
        output.resize(count);
        kept.counts.assign(chunks, kParallelChunkSize);
        kept.counts.back() = count - (chunks - 1) * kParallelChunkSize;
    }
    std::vector<std::size_t> oldOffset(chunks, 0), oldCount(chunks, 0);
    for (std::size_t c = 0, offset = 0; c < std::min(chunks, kept.counts.size()); offset += kept.counts[c], ++c) {
        oldOffset[c] = offset;
        oldCount[c] = kept.counts[c];
    }
    kept.spill.resize(chunks);

    std::vector<std::size_t> newCount(chunks, 0);
    std::vector<char> ok(chunks, 0), inPlace(chunks, 0);
    // Set once a chunk's count differs from its place's: the chunks after it (claimed in order)
    // would have to move, so those not started yet write to their vectors at once.
    std::atomic<bool> missed{false};
    detail::runIndices(chunks, helpers, [&](std::size_t chunk) {
        const std::size_t begin = chunk * kParallelChunkSize;
        std::vector<InstanceRecord> spill = std::move(kept.spill[chunk]); // on this stack, as above
        const std::size_t place = missed.load(std::memory_order_relaxed) ? 0 : oldCount[chunk];
        RecordSink sink(output.data() + oldOffset[chunk], place, spill);
        ok[chunk] = gather(chunk, begin, std::min(count, begin + kParallelChunkSize), sink) ? 1 : 0;
        // A skipped place (0) holds only an empty run, which leaves nothing in the output.
        inPlace[chunk] = sink.finish() && place == oldCount[chunk] ? 1 : 0;
        newCount[chunk] = sink.size();
        // A chunk written in place drops its vector: steady runs need no second copy.
        if (!inPlace[chunk]) {
            missed.store(true, std::memory_order_relaxed);
            kept.spill[chunk] = std::move(spill);
        }
    });

    std::vector<std::size_t> newOffset(chunks + 1, 0);
    bool moved = false;
    for (std::size_t c = 0; c < chunks; ++c) {
        if (!ok[c]) {
            output.clear();
            kept.counts.clear();
            return false;
        }
        newOffset[c + 1] = newOffset[c] + newCount[c];
        if (inPlace[c] && newOffset[c] != oldOffset[c])
            moved = true;
    }
    kept.counts = newCount;
    const bool stays = [&] {
        for (std::size_t c = 0; c < chunks; ++c)
            if (!inPlace[c] || newOffset[c] != oldOffset[c])
                return false;
        return true;
    }();
    if (stays && newOffset[chunks] == output.size())
        return true;

    // Records written in place that must move are taken out first: the copies below may land on
    // them.
    if (moved)
        detail::runIndices(chunks, helpers, [&](std::size_t chunk) {
            if (inPlace[chunk] && newOffset[chunk] != oldOffset[chunk]) {
                const InstanceRecord* from = output.data() + oldOffset[chunk];
                kept.spill[chunk].assign(from, from + newCount[chunk]);
                inPlace[chunk] = 0;
            }
        });
    // Growing past the capacity moves the output: only records still in place need to come
    // along, not a first run's estimate that every chunk overran.
    if (newOffset[chunks] > output.capacity()) {
        std::size_t keep = 0;
        for (std::size_t c = 0; c < chunks; ++c)
            if (inPlace[c])
                keep = std::max(keep, newOffset[c + 1]);
        if (keep < output.size())
            output.resize(keep);
    }
    detail::growFaulted(output, newOffset[chunks], helpers);
    output.resize(newOffset[chunks]);
    detail::runIndices(chunks, helpers, [&](std::size_t chunk) {
        const std::vector<InstanceRecord>& part = kept.spill[chunk];
        if (!inPlace[chunk] && !part.empty())
            std::memcpy(static_cast<void*>(output.data() + newOffset[chunk]), part.data(), part.size() * sizeof(InstanceRecord));
    });
    if (!layout)
        kept.spill.clear();
    return true;
}

} // namespace Tolmerand::Vulkan
