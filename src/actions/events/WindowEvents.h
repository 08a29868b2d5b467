// Events of the main window: its state (normal, minimized, maximized, full screen), the cursor
// and the UI scale.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <cstdint>   // payload fields

struct ShowNormalEvent {};  // unposted
struct ShowMinimizedEvent {};
struct ToggleMinimizedEvent {};  // unposted
struct ShowMaximizedEvent {};  // unposted
struct ToggleMaximizedEvent {};
struct ToggleFullScreenEvent {};
struct LeaveFullScreenEvent {};
// A Qt cursor shape; `fromUi` is 1 when the user interface makes the change.
struct SetCursorShapeEvent {
    std::uint32_t shape = 0;
    std::uint8_t fromUi = 0;
};
struct ResetCursorEvent {};  // unposted
// 0 follows the window's device pixel ratio; applied clamped to 0 … 2, stored as requested.
struct SetUiScaleEvent { float scale = 0.0f; };
