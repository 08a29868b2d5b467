// The notification centre of the user interface: draws the process's toasts (base's list)
// as small borderless windows stacked in one corner of the dock space, prunes closed and expired
// ones, and keeps the corner and the show-all switch with their settings.
// Layering: ui/ may use actions/, vulkan/ and what they use; never render/ or ui/viewport/.
#pragma once
#include <chrono>   // std::chrono::steady_clock
#include <cstdint>  // int32_t, uint32_t
#include <optional> // std::optional
#include <string>   // std::string
#include <vector>   // std::vector

#include "base/Notifications.h"  // Toast, ToastType, kToastSticky

class SettingsStore;

namespace Tolmerand::UI {

struct UserInterface;

using ToastClock = std::chrono::steady_clock;

class NotificationCenter {
public:
    // The defaults, then the settings of group "Notifications" of the settings file.
    NotificationCenter();
    explicit NotificationCenter(SettingsStore& store);

    // "ShowAll" (bool, false), "HorizontalAlign" (0, limited to 0..2), "VerticalAlign" (1,
    // limited to 0..1).
    void loadSettings(SettingsStore& store);
    void saveNotificationSettings() const;
    void saveNotificationSettings(SettingsStore& store) const;
    // Removes every toast (the main frame's "Clear Notifications").
    void clearNotifications();
    // Prunes the list, then draws the toasts that are shown, newest nearest the corner, inside
    // the window "DockspaceWindow" (nothing is drawn without it). GUI thread, once per frame
    // after the window list; a toast added meanwhile is drawn from the next frame on. Asks for
    // the frame of the next change by time alone (redrawAt).
    void draw(ToastClock::time_point now = ToastClock::now());

    UserInterface* owner = nullptr;
    std::int32_t horizontalAlign = 0; // 0 left, 1 middle, 2 right
    std::int32_t verticalAlign = 1;   // 0 top, 1 bottom
    bool showAll = false;             // draw every listed toast whatever its age
    std::uint32_t maxDisplayMs = 5000; // the longest a toast is drawn while showAll is off
};

// The earliest moment after `now` at which the drawn toasts change by time alone: one stops
// being shown, or its countdown shows another number. None while nothing would change.
std::optional<ToastClock::time_point> nextToastChange(const std::vector<Toast>& toasts, ToastClock::time_point now,
                                                      bool showAll, std::uint32_t maxDisplayMs);

// The toast's age in whole milliseconds.
std::int64_t toastAgeMs(const Toast& toast, ToastClock::time_point now);
// maxDisplayMs for a duration of 0, else the smaller of the two.
std::uint32_t toastDisplayLimitMs(const Toast& toast, std::uint32_t maxDisplayMs);
// Whether the toast is drawn now: show-all, persistent, or younger than its display limit.
bool toastIsShown(const Toast& toast, ToastClock::time_point now, bool showAll, std::uint32_t maxDisplayMs);
// Whether pruning removes it: clicked away, or not persistent and older than its duration.
bool toastIsPruned(const Toast& toast, ToastClock::time_point now);
// "{:.0f}s" and the clock glyph: the seconds left of the duration (show-all) or display limit.
std::string toastCountdownText(const Toast& toast, ToastClock::time_point now, bool showAll,
                               std::uint32_t maxDisplayMs);

} // namespace Tolmerand::UI
