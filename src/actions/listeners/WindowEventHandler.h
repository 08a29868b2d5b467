// Listeners of the main window's state, cursor and UI scale.
#pragma once

#include "actions/PlatformServices.h"     // MainWindowState
#include "actions/events/WindowEvents.h"  // the window events
#include "ecs/Dispatcher.h"               // entt::dispatcher

struct ActionContext;

class WindowEventHandler {
public:
    explicit WindowEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    // The state tests use the main window's states.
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
    PlatformServices& platform();
    // Back to the normal state when the window is in `state`, else into it.
    void toggle(MainWindowState state);

    ActionContext* context_;
};
