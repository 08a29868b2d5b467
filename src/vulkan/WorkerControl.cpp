/*
 * Passes jobs to a worker thread and waits for it or ends it through flags that are set here under
 * the mutex its waiters use.
 */
#include "vulkan/WorkerControl.h"

#include <thread>  // std::this_thread::sleep_for

namespace Tolmerand::Vulkan {

void requestWork(WorkerControl& control)
{
    {
        // Without the mutex, a waiter could test the flags, miss this change and the notify, and
        // then sleep on.
        std::lock_guard lock(control.mutex);
        control.workRequested.store(true, std::memory_order_release);
    }
    control.condition.notify_all();
}

void waitForWorker(WorkerControl& control)
{
    std::unique_lock lock(control.mutex);
    control.condition.wait(lock, [&] {
        return !control.workRequested.load(std::memory_order_acquire) || control.quitRequested.load()
            || control.finished.load();
    });
}

void tellWorkerToQuit(WorkerControl& control)
{
    {
        std::lock_guard lock(control.mutex);
        control.workRequested.store(false, std::memory_order_release);
        control.quitRequested.store(true);
    }
    control.condition.notify_all();
}

void stopWorker(WorkerControl& control)
{
    tellWorkerToQuit(control);
    while (!control.finished.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace Tolmerand::Vulkan
