#include "threads/WorkerPool.h"

#include <algorithm>            // std::min
#include <condition_variable>   // waking workers, the end of a section
#include <deque>                // open sections
#include <mutex>                // std::mutex
#include <thread>               // the workers
#include <vector>               // the workers

#include "threads/ThreadStart.h"   // tryStartThread

namespace {

// One call of runOnWorkers, on its caller's stack. It stays in the pool's queue while it has
// parts nobody has taken; the caller returns only once every part has finished, so no worker
// touches it afterwards.
struct Section {
    const std::function<void(std::size_t)>* body = nullptr;
    std::size_t parts = 0;
    std::size_t taken = 0;      // under the pool's mutex
    std::size_t finished = 0;   // under `mutex`
    std::mutex mutex;
    std::condition_variable allFinished;
};

// Notified under the section's mutex, so that the caller cannot return before the notification.
void runPart(Section& section, std::size_t k)
{
    (*section.body)(k);
    std::lock_guard hold(section.mutex);
    if (++section.finished == section.parts)
        section.allFinished.notify_all();
}

class Pool {
public:
    // Under the pool's mutex: the next part of the section, or parts when all are taken.
    std::size_t takePart(Section& section)
    {
        std::lock_guard hold(mutex_);
        return takePartLocked(section);
    }

    void open(Section& section, unsigned helpers)
    {
        std::lock_guard hold(mutex_);
        // A worker that cannot be made (no memory or thread left) is not needed: the caller
        // takes every part nobody else takes.
        while (workers_.size() < helpers) {
            std::thread worker;
            if (!tryStartThread(worker, [this] { serve(); }))
                break;
            workers_.push_back(std::move(worker));
        }
        helpers = static_cast<unsigned>(std::min<std::size_t>(helpers, workers_.size()));
        queue_.push_back(&section);
        for (unsigned k = 0; k < helpers; ++k)
            wake_.notify_one();
    }

private:
    std::size_t takePartLocked(Section& section)
    {
        if (section.taken == section.parts)
            return section.parts;
        const std::size_t k = section.taken++;
        if (section.taken == section.parts)
            std::erase(queue_, &section);
        return k;
    }

    void serve()
    {
        for (;;) {
            Section* section = nullptr;
            std::size_t k = 0;
            {
                std::unique_lock hold(mutex_);
                wake_.wait(hold, [this] { return !queue_.empty(); });
                section = queue_.front();
                k = takePartLocked(*section);
            }
            runPart(*section, k);
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Section*> queue_;
    std::vector<std::thread> workers_;   // never joined: the pool lives as long as the process
};

// Left alive at exit: a section still running on another thread while the process ends must
// find its workers and their queue as they were.
Pool& pool()
{
    static Pool* const shared = new Pool;
    return *shared;
}

}  // namespace

void runOnWorkers(std::size_t parts, const std::function<void(std::size_t)>& body)
{
    if (parts <= 1) {
        if (parts == 1)
            body(0);
        return;
    }
    Section section;
    section.body = &body;
    section.parts = parts;
    Pool& shared = pool();
    shared.open(section, static_cast<unsigned>(std::min<std::size_t>(parts - 1, kMostPoolWorkers)));
    for (std::size_t k = shared.takePart(section); k < parts; k = shared.takePart(section))
        runPart(section, k);
    std::unique_lock hold(section.mutex);
    section.allFinished.wait(hold, [&] { return section.finished == section.parts; });
}
