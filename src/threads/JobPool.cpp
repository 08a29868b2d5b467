#include "threads/JobPool.h"

#include <algorithm>  // std::max, std::find_if
#include <utility>    // std::move

#include "threads/ThreadStart.h"  // tryStartThread

JobPool::JobPool(unsigned mostThreads) : most_(std::max(mostThreads, 1u))
{
}

JobPool::~JobPool()
{
    std::deque<Queued> dropped;
    {
        std::lock_guard hold(mutex_);
        ending_ = true;   // from here on start refuses, so workers_ no longer changes
        dropped.swap(queue_);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

bool JobPool::start(Job job, const void* tag)
{
    std::unique_lock hold(mutex_);
    if (ending_)
        return false;
    queue_.push_back({std::move(job), tag});
    // A worker that wakes takes the first job, so each waiting worker stands for one queued job.
    if (queue_.size() > waiting_ && workers_.size() < most_) {
        std::thread worker;
        // When no thread can be made the job waits for a worker there is; with none it is refused.
        if (tryStartThread(worker, [this] { serve(); }))
            workers_.push_back(std::move(worker));
    }
    if (workers_.empty()) {
        const Job refused = std::move(queue_.back().job);
        queue_.pop_back();
        hold.unlock();   // its captures go without the lock: their destructors may use the pool
        return false;
    }
    hold.unlock();
    wake_.notify_one();
    return true;
}

bool JobPool::tryTake(const void* tag)
{
    if (tag == nullptr)
        return false;
    Job taken;
    {
        std::lock_guard hold(mutex_);
        const auto found = std::find_if(queue_.begin(), queue_.end(), [tag](const Queued& q) { return q.tag == tag; });
        if (found == queue_.end())
            return false;
        taken = std::move(found->job);
        queue_.erase(found);
        if (doneLocked())
            done_.notify_all();
    }
    return true;
}

void JobPool::dropQueued()
{
    std::deque<Queued> dropped;
    std::lock_guard hold(mutex_);
    dropped.swap(queue_);
    if (doneLocked())
        done_.notify_all();
}

bool JobPool::waitForDone()
{
    std::unique_lock hold(mutex_);
    done_.wait(hold, [this] { return doneLocked(); });
    return true;
}

bool JobPool::waitForDone(std::chrono::milliseconds timeout)
{
    std::unique_lock hold(mutex_);
    return done_.wait_for(hold, timeout, [this] { return doneLocked(); });
}

unsigned JobPool::mostThreads() const
{
    std::lock_guard hold(mutex_);
    return most_;
}

void JobPool::setMostThreads(unsigned mostThreads)
{
    std::lock_guard hold(mutex_);
    most_ = std::max(mostThreads, 1u);
}

void JobPool::serve()
{
    std::unique_lock hold(mutex_);
    for (;;) {
        ++waiting_;
        wake_.wait(hold, [this] { return ending_ || !queue_.empty(); });
        --waiting_;
        if (ending_)
            return;
        Job job = std::move(queue_.front().job);
        queue_.pop_front();
        ++running_;
        hold.unlock();
        job();
        job = nullptr;   // its captures go before the job counts as done
        hold.lock();
        --running_;
        if (doneLocked())
            done_.notify_all();
    }
}
