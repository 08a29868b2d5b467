/*
 * Carries window events over to the application's Qt window. The toggles keep no state of their
 * own but read the window's current state bits on each call, so they stay right when the user
 * changes the window by other means. Cursor shapes and UI scales arrive as raw numbers and are
 * checked or clamped before use. Qt windows belong to the GUI thread, so these events have to be
 * delivered there.
 */
#include "actions/WindowEventHandler.h"

#include "app/Application.h"             // Application::window
#include "settings/SettingsStore.h"      // settings().settingsFile()

#include <QSettings>

#include <algorithm>
#include <mutex>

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

void WindowEventHandler::onShowNormal(ShowNormalEvent&)
{
    app_->window.showNormal();
}

void WindowEventHandler::onShowMinimized(ShowMinimizedEvent&)
{
    app_->window.showMinimized();
}

void WindowEventHandler::onToggleMinimized(ToggleMinimizedEvent&)
{
    // The states are a set of bits, so testing the single flag also works when others are set with
    // it.
    if (app_->window.windowStates().testFlag(Qt::WindowMinimized))
        app_->window.showNormal();
    else
        app_->window.showMinimized();
}

void WindowEventHandler::onShowMaximized(ShowMaximizedEvent&)
{
    app_->window.showMaximized();
}

void WindowEventHandler::onToggleMaximized(ToggleMaximizedEvent&)
{
    if (app_->window.windowStates().testFlag(Qt::WindowMaximized))
        app_->window.showNormal();
    else
        app_->window.showMaximized();
}

void WindowEventHandler::onToggleFullScreen(ToggleFullScreenEvent&)
{
    // No earlier state is remembered: a window that was maximized before going full screen comes
    // back in the normal state.
    if (app_->window.windowStates().testFlag(Qt::WindowFullScreen))
        app_->window.showNormal();
    else
        app_->window.showFullScreen();
}

void WindowEventHandler::onLeaveFullScreen(LeaveFullScreenEvent&)
{
    // Without this test the event would also shrink a maximized window that is not in full screen.
    if (app_->window.windowStates().testFlag(Qt::WindowFullScreen))
        app_->window.showNormal();
}

void WindowEventHandler::onSetCursorShape(SetCursorShapeEvent& event)
{
    // Shapes beyond Qt's last one are not cursors.
    if (event.shape > static_cast<std::uint32_t>(Qt::LastCursor))
        return;
    // The cast relies on the check above. Qt's bitmap and custom shapes have values beyond
    // LastCursor, so they are turned away too; they need an image that the event does not carry.
    app_->window.setWindowCursor(static_cast<Qt::CursorShape>(event.shape), event.fromUi != 0);
}

void WindowEventHandler::onResetCursor(ResetCursorEvent&)
{
    app_->window.setWindowCursor(Qt::ArrowCursor, false);
}

void WindowEventHandler::onSetUiScale(SetUiScaleEvent& event)
{
    const float requested = event.scale;
    // NaN counts as 0: follow the device pixel ratio.
    app_->window.uiScale = requested > 0.0f ? std::min(requested, 2.0f) : 0.0f;
    // uiScale is already assigned at this point, so the tracker runs with the new value in place.
    // Before the Vulkan device exists this step is skipped, but the scale is still set and stored.
    if (app_->device != VK_NULL_HANDLE)
        (void)app_->window.pixelRatioTracker.onDevicePixelRatioChanged();
    // FIXME-UI: the GUI's global scale follows window.uiScale (or the pixel ratio) once the UI
    // shell reads it.
    QSettings& file = settings().settingsFile();
    // The unclamped request is stored: 3.0 is applied as 2.0 but kept as 3.0.
    file.setValue("Quorvin/UIScale", static_cast<double>(requested));
}
