// A first-in, first-out queue of jobs and the worker threads that run them, for background jobs
// that run on their own (file opens, frame data). Unlike Qt's global pool, which cannot tell that
// it failed to make a thread (the job it gave that thread then waits for ever), the pool starts
// its workers itself where it needs one, through tryStartThread: a start that fails leaves the
// job to the workers there are, and a pool that has none refuses the job.
#pragma once

#include <chrono>              // the wait's timeout
#include <condition_variable>  // waking workers, the end of the work
#include <deque>               // the queue
#include <functional>          // the job
#include <mutex>               // std::mutex
#include <thread>              // the workers
#include <vector>              // the workers

class JobPool {
public:
    using Job = std::function<void()>;

    // At most `mostThreads` workers (0 counts as 1); none is started before the first job.
    explicit JobPool(unsigned mostThreads);
    // Drops the queued jobs unrun, waits for the running ones and joins the workers. Not from a
    // job of this pool.
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Queues `job` behind every job queued before it (jobs start in the order of their start
    // calls; a job may wait for one queued before it) and starts a worker when more jobs are
    // queued than workers wait and fewer than the most run. False, with `job` dropped unrun, when
    // the pool has no worker and none can be made. Workers stay until the pool dies, so a job
    // accepted always runs unless taken back. `tag`, when not null, names the job for tryTake.
    // Any thread, jobs of this pool included.
    [[nodiscard]] bool start(Job job, const void* tag = nullptr);
    // Takes the first queued job with this tag out of the queue, unrun; false when none is queued
    // (it runs, ran or never was). Any thread.
    bool tryTake(const void* tag);
    // Drops every queued job unrun; running jobs go on. Any thread.
    void dropQueued();
    // Waits until no job is queued or running; false when that did not happen within `timeout`.
    // Not from a job of this pool.
    bool waitForDone();
    bool waitForDone(std::chrono::milliseconds timeout);

    // The most workers. A change counts for the workers started from then on: running ones stay.
    unsigned mostThreads() const;
    void setMostThreads(unsigned mostThreads);

private:
    struct Queued {
        Job job;
        const void* tag = nullptr;
    };

    void serve();        // a worker's loop
    bool doneLocked() const { return queue_.empty() && running_ == 0; }

    mutable std::mutex mutex_;
    std::condition_variable wake_;   // a job was queued, or the pool ends
    std::condition_variable done_;   // nothing is queued or running any more
    std::deque<Queued> queue_;
    std::vector<std::thread> workers_;
    unsigned most_ = 1;
    unsigned waiting_ = 0;   // workers waiting for a job
    unsigned running_ = 0;   // jobs running
    bool ending_ = false;
};
