// Stand-in for a render view's frame-data task graph: no nodes yet, so waiting returns at once.
#pragma once
#include <mutex>  // std::mutex

namespace Tolmerand::Vulkan {

struct TaskGraph {
    std::mutex mutex;
    // Waits until no node of the graph is queued or running.
    void waitAll() { std::lock_guard lock(mutex); }
};

} // namespace Tolmerand::Vulkan
