// Events of the main window: its state (normal, minimized, maximized, full screen), the cursor
// and the UI scale.
#pragma once

#include <cstdint>   // payload fields

struct ShowNormalEvent {};
struct ShowMinimizedEvent {};
struct ToggleMinimizedEvent {};
struct ShowMaximizedEvent {};
struct ToggleMaximizedEvent {};
struct ToggleFullScreenEvent {};
struct LeaveFullScreenEvent {};
// A Qt cursor shape; `fromUi` is 1 when the user interface makes the change.
struct SetCursorShapeEvent {
    std::uint32_t shape = 0;
    std::uint8_t fromUi = 0;
};
struct ResetCursorEvent {};
// 0 follows the window's device pixel ratio; applied clamped to 0 … 2, stored as requested.
struct SetUiScaleEvent { float scale = 0.0f; };
