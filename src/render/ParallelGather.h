// Splits one gathering run over helpers of Qt's global thread pool: large structures must gather
// on every core, while each kind is still a single task node.
#pragma once

#include <cstddef>     // std::size_t
#include <functional>  // std::function
#include <vector>      // std::vector

#include "render/InstanceRecord.h"  // InstanceRecord

namespace Tolmerand::Vulkan {

// gather(chunk, begin, end, out) replaces `out` by the records of input[begin, end) and answers
// false when the structure is gone.
using ChunkGather = std::function<bool(std::size_t chunk, std::size_t begin, std::size_t end, std::vector<InstanceRecord>& out)>;

// Below this many entities a run is not split.
inline constexpr std::size_t kParallelChunkSize = 32768;

// Number of chunks a run of `count` entities is split into (at least 1).
std::size_t chunkCount(std::size_t count);

// Runs gather over [0, count) in chunks of kParallelChunkSize, on the calling thread and on up
// to (pool size − 1) helper runnables, and leaves the records in `output` in input order. The
// calling thread claims chunks too and never waits for a helper that has not started, so the
// run cannot deadlock however busy the pool is. False (with an empty output) when any chunk
// answered false. A run of one chunk writes straight into `output`.
bool gatherInParallel(std::size_t count, std::vector<InstanceRecord>& output, const ChunkGather& gather);

} // namespace Tolmerand::Vulkan
