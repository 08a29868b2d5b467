#include "base/PoolJobs.h"

#include <QThreadPool>  // the program's thread count
#include <algorithm>    // std::max
#include <utility>      // std::move

#include "base/Notifications.h"  // addNotification
#include "threads/JobPool.h"     // JobPool

namespace {

// Qt's global pool runs none of the program's jobs; its size stays the program's thread count.
unsigned programThreadCount()
{
    return static_cast<unsigned>(std::max(1, QThreadPool::globalInstance()->maxThreadCount()));
}

JobPool& sized(JobPool& pool)
{
    pool.setMostThreads(programThreadCount());
    return pool;
}

} // namespace

// Both never destroyed: a job still running while the process ends must find its pool as it was.
JobPool& fileJobPool()
{
    static JobPool* const pool = new JobPool(programThreadCount());
    return sized(*pool);
}

JobPool& frameDataPool()
{
    static JobPool* const pool = new JobPool(programThreadCount());
    return sized(*pool);
}

bool startFileJob(const std::string& path, std::function<void()> job)
{
    if (fileJobPool().start(std::move(job)))
        return true;
    // Logged with the notification.
    Toast toast;
    toast.type = ToastType::Error;
    toast.text = "There is not enough memory to open " + path + ": no thread could be made for it.";
    toast.flags = kToastSticky;
    addNotification(std::move(toast));
    return false;
}
