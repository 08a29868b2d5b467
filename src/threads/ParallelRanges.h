// Splitting an index range over worker threads: the parts run on the pool's workers and the
// calling thread (WorkerPool.h), which returns once all are done. Parts are
// contiguous and in index order, so per-part outputs concatenated in part order keep the serial
// order whichever thread ran them.
#pragma once

#include <algorithm>  // std::min, std::max
#include <atomic>     // the next chunk
#include <cstddef>    // std::size_t
#include <vector>     // parts

#include "threads/WorkerPool.h"  // runOnWorkers

struct IndexRange {
    std::size_t first = 0;
    std::size_t end = 0;
};

// [0, count) cut into at most `parts` ranges of about equal size, none smaller than `minimum`
// (except when count itself is); empty for count 0.
inline std::vector<IndexRange> splitIndexRange(std::size_t count, unsigned parts, std::size_t minimum)
{
    std::vector<IndexRange> ranges;
    if (count == 0)
        return ranges;
    const std::size_t most = std::max<std::size_t>(1, count / std::max<std::size_t>(minimum, 1));
    const std::size_t n = std::min<std::size_t>(std::max(parts, 1u), most);
    ranges.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
        ranges.push_back({count * k / n, count * (k + 1) / n});
    return ranges;
}

// body(part index, first, end) for each range; a single range runs on the calling thread.
template<typename Body>
void runIndexRanges(const std::vector<IndexRange>& ranges, Body&& body)
{
    if (ranges.size() == 1) {
        body(std::size_t{0}, ranges[0].first, ranges[0].end);
        return;
    }
    runOnWorkers(ranges.size(), [&body, &ranges](std::size_t k) { body(k, ranges[k].first, ranges[k].end); });
}

// The two together: body(part, first, end) over [0, count).
template<typename Body>
void parallelForRanges(std::size_t count, unsigned parts, std::size_t minimum, Body&& body)
{
    runIndexRanges(splitIndexRange(count, parts, minimum), body);
}

// body(first, end) over chunks of `chunk` indices of [0, count), taken in turn by up to `workers`
// threads as each finishes its last: for work whose outputs do not depend on which thread does
// it, where equal static parts would leave the threads that ran slower (page faults, a busy
// core) finishing alone.
template<typename Body>
void parallelForChunks(std::size_t count, unsigned workers, std::size_t chunk, Body&& body)
{
    chunk = std::max<std::size_t>(chunk, 1);
    const std::size_t chunks = (count + chunk - 1) / chunk;
    std::atomic<std::size_t> next{0};
    parallelForRanges(std::min<std::size_t>(chunks, std::max(workers, 1u)), workers, 1,
                      [&](std::size_t, std::size_t, std::size_t) {
                          for (std::size_t c = next++; c < chunks; c = next++)
                              body(c * chunk, std::min(count, (c + 1) * chunk));
                      });
}
