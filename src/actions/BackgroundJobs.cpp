/*
 * Each job pairs a shared stop flag with the future of its task in a mutex-guarded list, which
 * start and running rid of finished entries before using it.
 */
#include "actions/BackgroundJobs.h"
#include "threads/ThreadStart.h"  // startTask

#include <chrono>   // a finished job's future
#include <utility>  // std::move

BackgroundJobs::~BackgroundJobs()
{
    stopAll();
}

void BackgroundJobs::start(std::function<void(const std::atomic<bool>& cancelled)> work)
{
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    reapFinished();
    // The task holds its own reference to the flag, so the flag outlives the list entry.
    jobs_.push_back({cancelled, startTask([work = std::move(work), cancelled] { work(*cancelled); })});
}

void BackgroundJobs::cancelAll()
{
    std::lock_guard lock(mutex_);
    for (Job& job : jobs_)
        job.cancelled->store(true);
}

void BackgroundJobs::stopAll()
{
    std::vector<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        for (Job& job : jobs_)
            job.cancelled->store(true);
        jobs.swap(jobs_);
    }
    // Waiting happens after the mutex is released, so a job that calls running meanwhile cannot
    // deadlock.
    for (Job& job : jobs)
        job.done.wait();
}

std::size_t BackgroundJobs::running()
{
    std::lock_guard lock(mutex_);
    reapFinished();
    return jobs_.size();
}

void BackgroundJobs::reapFinished()
{
    std::erase_if(jobs_, [](const Job& job) {
        return job.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}
