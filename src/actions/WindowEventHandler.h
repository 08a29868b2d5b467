// Listeners of the main window's state, cursor and UI scale.
#pragma once

#include "actions/WindowEvents.h"   // the window events
#include "ecs/Dispatcher.h"         // entt::dispatcher

struct Application;

class WindowEventHandler {
public:
    explicit WindowEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    // The state tests use Qt's window-state bits of the application's window.
    void onShowNormal(ShowNormalEvent& event);
    void onShowMinimized(ShowMinimizedEvent& event);
    void onToggleMinimized(ToggleMinimizedEvent& event);
    void onShowMaximized(ShowMaximizedEvent& event);
    void onToggleMaximized(ToggleMaximizedEvent& event);
    void onToggleFullScreen(ToggleFullScreenEvent& event);
    void onLeaveFullScreen(LeaveFullScreenEvent& event);
    void onSetCursorShape(SetCursorShapeEvent& event);
    void onResetCursor(ResetCursorEvent& event);
    // Applies the scale clamped to 0 … 2 (0: the device pixel ratio) and stores the requested
    // value under "Quorvin"/"UIScale".
    void onSetUiScale(SetUiScaleEvent& event);

private:
    Application* app_;
};
