// Splitting [0, n) over threads for the storages' bulk paths: fresh memory is written (and so
// faulted in and zeroed by the kernel) by the thread that fills it, so that bulk creation of
// millions of elements does not run on one core.
#pragma once

#include <algorithm>  // std::min, std::max
#include <cstddef>    // std::size_t
#include <future>     // std::future
#include <vector>     // the tasks

#include "ecs/TaskThreads.h"  // startTask

namespace entt::internal {

// body(first, end) over contiguous ranges covering [0, n) in order, on up to `threads` threads
// (the calling thread takes the first range); no range is smaller than `minimum` unless n is.
// Returns when every range is done. n == 0 calls nothing.
template<typename Body>
void parallel_ranges(std::size_t n, unsigned threads, std::size_t minimum, Body&& body) {
    if (n == 0) return;
    const std::size_t most = std::max<std::size_t>(1, n / std::max<std::size_t>(minimum, 1));
    const std::size_t parts = std::min<std::size_t>(std::max(threads, 1u), most);
    if (parts == 1) {
        body(std::size_t{0}, n);
        return;
    }
    std::vector<std::future<void>> tasks;
    tasks.reserve(parts - 1);
    for (std::size_t k = 1; k < parts; ++k)
        tasks.push_back(startTask([&body, n, parts, k] { body(n * k / parts, n * (k + 1) / parts); }));
    body(std::size_t{0}, n / parts);
    for (std::future<void>& task : tasks) task.wait();
}

}  // namespace entt::internal
