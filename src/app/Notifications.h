// FIXME-UI: the least form of the UI shell's notifications: toasts are kept in a list
// under a mutex and logged, until the notification centre draws them.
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
    std::uint32_t flags = 0;  // 1: stays until dismissed
};

// Appends the toast (creation time set here).
void addNotification(Toast toast);
// A copy of every toast added so far.
std::vector<Toast> notifications();
void clearNotifications();
