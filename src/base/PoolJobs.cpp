#include "base/PoolJobs.h"

#include <QThreadPool>  // Qt's global pool
#include <thread>       // the probe
#include <utility>      // std::move

#include "base/Notifications.h"  // addNotification
#include "ecs/TaskThreads.h"     // tryStartThread

bool threadCanStart()
{
    std::thread probe;
    if (!entt::internal::tryStartThread(probe, [] {}))
        return false;
    probe.join();
    return true;
}

bool startPoolJob(std::function<void()> job, int priority)
{
    if (!threadCanStart())
        return false;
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
