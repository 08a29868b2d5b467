/*
 * Forwards window, cursor and UI scale events to the platform services, holding nothing of its own
 * but the context pointer. Events arrive once connect has bound the listeners to a dispatcher. The
 * plain show events set a state outright, while the toggles and the full-screen exit first ask the
 * platform which state the window is in.
 */
#include "actions/listeners/WindowEventHandler.h"

#include "actions/ActionContext.h"     // ActionContext
#include "actions/PlatformServices.h"  // PlatformServices, MainWindowState

#include <algorithm>

// The sinks keep a pointer to this handler, not a copy, so it must stay at its address for as long
// as the dispatcher can deliver these events.
void WindowEventHandler::connect(entt::dispatcher& d)
{
    d.sink<ShowNormalEvent>().connect<&WindowEventHandler::onShowNormal>(*this);
    d.sink<ShowMinimizedEvent>().connect<&WindowEventHandler::onShowMinimized>(*this);
    d.sink<ToggleMinimizedEvent>().connect<&WindowEventHandler::onToggleMinimized>(*this);
    d.sink<ShowMaximizedEvent>().connect<&WindowEventHandler::onShowMaximized>(*this);
    d.sink<ToggleMaximizedEvent>().connect<&WindowEventHandler::onToggleMaximized>(*this);
    d.sink<ToggleFullScreenEvent>().connect<&WindowEventHandler::onToggleFullScreen>(*this);
    d.sink<LeaveFullScreenEvent>().connect<&WindowEventHandler::onLeaveFullScreen>(*this);
    d.sink<SetCursorShapeEvent>().connect<&WindowEventHandler::onSetCursorShape>(*this);
    d.sink<ResetCursorEvent>().connect<&WindowEventHandler::onResetCursor>(*this);
    d.sink<SetUiScaleEvent>().connect<&WindowEventHandler::onSetUiScale>(*this);
}

// Dereferenced without a test: the context and its platform must both be set before the first
// event arrives.
PlatformServices& WindowEventHandler::platform()
{
    return *context_->platform;
}

void WindowEventHandler::onShowNormal(ShowNormalEvent&)
{
    platform().showMainWindow(MainWindowState::Normal);
}

void WindowEventHandler::onShowMinimized(ShowMinimizedEvent&)
{
    platform().showMainWindow(MainWindowState::Minimized);
}

void WindowEventHandler::onToggleMinimized(ToggleMinimizedEvent&)
{
    toggle(MainWindowState::Minimized);
}

void WindowEventHandler::onShowMaximized(ShowMaximizedEvent&)
{
    platform().showMainWindow(MainWindowState::Maximized);
}

void WindowEventHandler::onToggleMaximized(ToggleMaximizedEvent&)
{
    toggle(MainWindowState::Maximized);
}

void WindowEventHandler::onToggleFullScreen(ToggleFullScreenEvent&)
{
    toggle(MainWindowState::FullScreen);
}

void WindowEventHandler::onLeaveFullScreen(LeaveFullScreenEvent&)
{
    // A maximized or minimized window is left as it is; only full screen is brought back to
    // normal.
    if (platform().mainWindowIs(MainWindowState::FullScreen))
        platform().showMainWindow(MainWindowState::Normal);
}

void WindowEventHandler::toggle(MainWindowState state)
{
    // The earlier state is not remembered: maximized, toggled to full screen and toggled again
    // ends in Normal, not Maximized.
    platform().showMainWindow(platform().mainWindowIs(state) ? MainWindowState::Normal : state);
}

void WindowEventHandler::onSetCursorShape(SetCursorShapeEvent& event)
{
    platform().setCursorShape(event.shape, event.fromUi != 0);
}

void WindowEventHandler::onResetCursor(ResetCursorEvent&)
{
    platform().resetCursor();
}

void WindowEventHandler::onSetUiScale(SetUiScaleEvent& event)
{
    const float requested = event.scale;
    // NaN counts as 0: follow the device pixel ratio.
    platform().applyUiScale(requested > 0.0f ? std::min(requested, 2.0f) : 0.0f);
    // The fonts are baked at the scaled size: they are built again for the new scale; every
    // other scaled size reads the window's scale from the next frame on.
    platform().reloadUiFonts();
    // Stores the value before clamping: a request of 3.0 is applied as 2.0 but remembered as 3.0.
    platform().rememberUiScale(requested);
}
