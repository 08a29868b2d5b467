#include "base/Notifications.h"

#include "base/Logging.h"  // logCategoryUi

#include <QLoggingCategory>
#include <QString>

#include <fmt/format.h>
#include <atomic>
#include <mutex>
#include <optional>

namespace {

struct ToastList
{
    ToastList() { toasts.reserve(16); }
    std::mutex mutex;
    std::vector<Toast> toasts;
    int nextSerial = 0;
    std::uint32_t loggedRepeats = 0;  // the newest toast's repeats that the log has counted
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
    toast.repeats = 0;
    toast.windowId = fmt::format("###Notification{:d}", list.nextSerial++);
    // An error stays until the user closes it: it may need reading after the moment it came.
    if ((toast.durationMs == 0 && toast.flags == 0) || toast.type == ToastType::Error)
        toast.flags = kToastSticky;
    list.toasts.push_back(std::move(toast));
}

bool isWarningOrError(ToastType type)
{
    return type == ToastType::Warning || type == ToastType::Error;
}

// A guard that fails for every structure of a large open would otherwise add hundreds of equal
// toasts and log lines in a row, each taking memory that is already short.
bool repeatsNewest(const ToastList& list, const Toast& toast)
{
    if (!isWarningOrError(toast.type) || list.toasts.empty())
        return false;
    const Toast& newest = list.toasts.back();
    return newest.open && newest.type == toast.type && newest.title == toast.title && newest.text == toast.text;
}

// 1, 10, 100, …: the counts at which a run of repeats is logged while it goes on.
bool isPowerOfTen(std::uint32_t n)
{
    while (n >= 10 && n % 10 == 0)
        n /= 10;
    return n == 1;
}

void logToast(ToastType type, const std::string& text)
{
    // Warnings and errors shown to the user go into the log as warnings, with their text.
    if (isWarningOrError(type))
        qCWarning(logCategoryUi()).noquote() << "Notification:" << QString::fromStdString(text);
    else
        qCInfo(logCategoryUi()).noquote() << "Notification:" << QString::fromStdString(text);
}

} // namespace

std::string toastShownText(const Toast& toast)
{
    if (toast.repeats == 0)
        return toast.text;
    return fmt::format("{:s} (repeated {:d} time{:s})", toast.text, toast.repeats, toast.repeats == 1 ? "" : "s");
}

void addNotification(Toast toast)
{
    if (toast.type == ToastType::None && toast.title.empty() && toast.text.empty())
        return;
    ToastList& list = toastList();
    std::optional<Toast> endedRun;   // the newest toast, when a run of its repeats ends unlogged
    std::optional<Toast> repeated;   // the newest toast, when this repeat is to be logged
    bool added = false;
    {
        std::lock_guard lock(list.mutex);
        if (repeatsNewest(list, toast)) {
            Toast& newest = list.toasts.back();
            ++newest.repeats;
            // Shown again from now, as a new toast of that text would be.
            newest.created = std::chrono::steady_clock::now();
            if (isPowerOfTen(newest.repeats)) {
                list.loggedRepeats = newest.repeats;
                repeated = newest;
            }
        } else {
            if (!list.toasts.empty() && list.toasts.back().repeats != list.loggedRepeats)
                endedRun = list.toasts.back();
            list.loggedRepeats = 0;
            append(list, toast);
            added = true;
        }
    }
    if (endedRun)
        logToast(endedRun->type, toastShownText(*endedRun));
    if (repeated)
        logToast(repeated->type, toastShownText(*repeated));
    if (added)
        logToast(toast.type, toast.text);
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
    list.loggedRepeats = 0;
}
