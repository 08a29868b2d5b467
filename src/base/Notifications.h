// The process's notification list: toasts kept under a mutex and logged. It lives in the
// shell's base so that every layer may add one; the UI's notification centre draws and prunes it.
#pragma once

#include <chrono>      // std::chrono::steady_clock
#include <cstdint>     // uint32_t
#include <functional>  // std::function
#include <string>      // std::string
#include <vector>      // std::vector

enum class ToastType : std::uint8_t { None = 0, Success = 1, Warning = 2, Error = 3, Info = 4 };

struct Toast
{
    std::string title;
    std::string text;
    std::uint32_t durationMs = 0;
    ToastType type = ToastType::None;
    std::chrono::steady_clock::time_point created;
    std::uint32_t flags = 0;  // kToastSticky or none
    std::string windowId;     // "###Notification{serial}", set when added
    bool open = true;         // cleared when the user clicks the toast away
    std::uint32_t repeats = 0; // identical warnings or errors added right after it (set when added)
};

// The Persistent flag: the toast never expires and shows no countdown.
inline constexpr std::uint32_t kToastSticky = 1;

// Appends the toast (creation time, window id and open flag set here; a toast with a duration of
// 0 and no flags, and every error, becomes persistent). A toast without type, title and text is ignored and uses
// no serial number. A warning or error equal in type, title and text to the newest toast, while that
// one is still open, is not appended: the newest counts it in `repeats` and is shown afresh, and the
// log takes the first and then a count at each power of ten and when the run ends. Any thread.
void addNotification(Toast toast);
// The text a toast shows: its text, with "(repeated N times)" once it was repeated.
std::string toastShownText(const Toast& toast);
// Adds a warning that stays until the user closes it (logged like every warning), with `title`
// over its text when not empty. Any thread.
void addStickyWarning(std::string text, std::string title = {});
// Called after every toast added (on the adding thread): the shell asks for a frame with it, so
// that a toast added while no frame is due (by a worker, with no input) shows at once.
void setNotificationWake(void (*wake)());
// Runs `fn` on the list itself (oldest first) under the list's mutex: the notification centre's
// pruning and drawing. `fn` must not add a notification.
void withNotifications(const std::function<void(std::vector<Toast>&)>& fn);
// A copy of every toast added so far.
std::vector<Toast> notifications();
void clearNotifications();
