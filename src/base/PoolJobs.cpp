#include "base/PoolJobs.h"

#include <QThreadPool>  // Qt's global pool
#include <thread>       // the probe
#include <utility>      // std::move

#include "base/Notifications.h"  // addNotification
#include "ecs/TaskThreads.h"     // tryStartThread

bool startPoolJob(std::function<void()> job, int priority)
{
    // A pool thread takes the same default stack as this probe. The probe costs a thread's start
    // and join, small beside a file's read.
    std::thread probe;
    if (!entt::internal::tryStartThread(probe, [] {}))
        return false;
    probe.join();
    QThreadPool::globalInstance()->start(std::move(job), priority);
    return true;
}

bool startFileJob(const std::string& path, std::function<void()> job, int priority)
{
    if (startPoolJob(std::move(job), priority))
        return true;
    // Logged with the notification.
    Toast toast;
    toast.type = ToastType::Error;
    toast.text = "There is not enough memory to open " + path + ": no thread could be made for it.";
    toast.flags = kToastSticky;
    addNotification(std::move(toast));
    return false;
}
