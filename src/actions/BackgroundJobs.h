// Long calculations that run off the GUI thread: each job on a thread of its own with a flag it
// reads between its steps, so that the window keeps drawing and the user can stop it.
#pragma once

#include <atomic>      // the stop flags
#include <cstddef>     // counts
#include <functional>  // the work
#include <future>      // the threads
#include <memory>      // shared flags
#include <mutex>       // the job list
#include <vector>      // the job list

class BackgroundJobs {
public:
    BackgroundJobs() = default;
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;
    // Stops every job and waits for it: nothing a job uses may go before it has ended.
    ~BackgroundJobs();

    // Runs `work` on a new thread; it returns soon after `cancelled` turns true. Any thread.
    void start(std::function<void(const std::atomic<bool>& cancelled)> work);
    // Asks every running job to stop; returns at once.
    void cancelAll();
    // Cancels and waits for every job.
    void stopAll();
    // Jobs whose work has not returned yet.
    std::size_t running();

private:
    struct Job {
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::future<void> done;
    };
    // The mutex held.
    void reapFinished();

    std::mutex mutex_;
    std::vector<Job> jobs_;
};
