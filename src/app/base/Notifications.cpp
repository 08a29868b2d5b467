/*
 * Stamps each toast with its creation time, logs its text and appends it to one process-wide list;
 * readers get a copy.
 */
#include "app/base/Notifications.h"

#include "app/base/Logging.h"  // logCategoryUi

#include <QLoggingCategory>
#include <QString>

#include <mutex>

namespace {

struct ToastList
{
    std::mutex mutex;
    std::vector<Toast> toasts;
};

// Built on first use, which C++ makes thread-safe, so it also works during static initialisation.
ToastList& toastList()
{
    static ToastList list;
    return list;
}

} // namespace

void addNotification(Toast toast)
{
    toast.created = std::chrono::steady_clock::now();
    // Warnings and errors shown to the user go into the log as warnings, with their text.
    if (toast.type == ToastType::Warning || toast.type == ToastType::Error)
        qCWarning(logCategoryUi()).noquote() << "Notification:" << QString::fromStdString(toast.text);
    else
        qCInfo(logCategoryUi()).noquote() << "Notification:" << QString::fromStdString(toast.text);
    // Locked only after logging, so a log handler that uses this list cannot deadlock on the
    // non-recursive mutex.
    ToastList& list = toastList();
    std::lock_guard lock(list.mutex);
    list.toasts.push_back(std::move(toast));
}

std::vector<Toast> notifications()
{
    ToastList& list = toastList();
    std::lock_guard lock(list.mutex);
    return list.toasts;
}

void clearNotifications()
{
    ToastList& list = toastList();
    std::lock_guard lock(list.mutex);
    list.toasts.clear();
}
