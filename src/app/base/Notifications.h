// The process's notification list: toasts kept under a mutex and logged. It lives in the
// shell's base so that every layer may add one; FIXME-UI: the notification centre draws them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

enum class ToastType : std::uint8_t { None = 0, Success = 1, Warning = 2, Error = 3, Info = 4 };

struct Toast
{
    std::string title;
    std::string text;
    std::uint32_t durationMs = 0;
    ToastType type = ToastType::None;
    std::chrono::steady_clock::time_point created;
    std::uint32_t flags = 0;  // kToastSticky or none
};

// The flag of a toast that stays until the user dismisses it.
inline constexpr std::uint32_t kToastSticky = 1;

// Appends the toast (creation time set here).
void addNotification(Toast toast);
// A copy of every toast added so far.
std::vector<Toast> notifications();
void clearNotifications();
