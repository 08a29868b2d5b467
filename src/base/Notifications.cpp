#include "base/Notifications.h"

#include "base/Logging.h"  // logCategoryUi

#include <QLoggingCategory>
#include <QString>

#include <fmt/format.h>
#include <atomic>
#include <mutex>

namespace {

struct ToastList
{
    ToastList() { toasts.reserve(16); }
    std::mutex mutex;
    std::vector<Toast> toasts;
    int nextSerial = 0;
};

ToastList& toastList()
{
    static ToastList list;
    return list;
}

std::atomic<void (*)()> wakeOnAdd{nullptr};

void append(ToastList& list, Toast toast)
{
    toast.created = std::chrono::steady_clock::now();
    toast.open = true;
    toast.windowId = fmt::format("###Notification{:d}", list.nextSerial++);
    // An error stays until the user closes it: it may need reading after the moment it came.
    if ((toast.durationMs == 0 && toast.flags == 0) || toast.type == ToastType::Error)
        toast.flags = kToastSticky;
    list.toasts.push_back(std::move(toast));
}

} // namespace

void addNotification(Toast toast)
{
    if (toast.type == ToastType::None && toast.title.empty() && toast.text.empty())
        return;
    // Warnings and errors shown to the user go into the log as warnings, with their text.
    if (toast.type == ToastType::Warning || toast.type == ToastType::Error)
        qCWarning(logCategoryUi()).noquote() << "Notification:" << QString::fromStdString(toast.text);
    else
        qCInfo(logCategoryUi()).noquote() << "Notification:" << QString::fromStdString(toast.text);
    ToastList& list = toastList();
    {
        std::lock_guard lock(list.mutex);
        append(list, std::move(toast));
    }
    if (void (*wake)() = wakeOnAdd.load())
        wake();
}

void addStickyWarning(std::string text, std::string title)
{
    Toast toast;
    toast.type = ToastType::Warning;
    toast.title = std::move(title);
    toast.text = std::move(text);
    toast.flags = kToastSticky;
    addNotification(std::move(toast));
}

void setNotificationWake(void (*wake)()) { wakeOnAdd.store(wake); }

void withNotifications(const std::function<void(std::vector<Toast>&)>& fn)
{
    ToastList& list = toastList();
    std::lock_guard lock(list.mutex);
    fn(list.toasts);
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
