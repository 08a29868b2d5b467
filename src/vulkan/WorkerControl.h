// The hand-over record of a worker thread (scene recording, UI finishing): the requester sets
// `workRequested` under the mutex and notifies; the worker does the job holding the mutex,
// clears the flag with a release store, unlocks and notifies.
#pragma once
#include <atomic>              // std::atomic
#include <condition_variable>  // std::condition_variable
#include <mutex>               // std::mutex

namespace Tolmerand::Vulkan {

struct VulkanContext;

struct WorkerControl {
    std::mutex mutex;
    std::condition_variable condition;
    VulkanContext* context = nullptr;
    std::atomic<bool> workRequested{false};
    std::atomic<bool> quitRequested{false};
    std::atomic<bool> finished{false};
};

// Under the mutex: set the request, then notify all waiters.
void requestWork(WorkerControl& control);
// Under the mutex: wait while the request is set and the worker has not quit.
void waitForWorker(WorkerControl& control);
// Under the mutex: clear the request, set quit; notify all waiters.
void tellWorkerToQuit(WorkerControl& control);
// tellWorkerToQuit, then poll `finished` in 100 ms steps (the worker is detached).
void stopWorker(WorkerControl& control);

} // namespace Tolmerand::Vulkan
