// Listeners of the application-wide requests: the desktop-entry question, the load and save file
// dialogs, the Settings, exit and About windows, the theme, the desktop entry, the update check,
// the renderer update of every structure and the inspection targets.
#pragma once

#include <cstdint>                      // WindowKind's underlying type

#include "actions/events/AppEvents.h"   // the application events
#include "actions/events/FileEvents.h"  // ShowLoadFileDialogEvent, ShowSaveFileDialogEvent
#include "ecs/Dispatcher.h"             // entt::dispatcher

struct ActionContext;
class PlatformServices;
enum class WindowKind : std::uint8_t;

class AppEventHandler
{
public:
    explicit AppEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    // Move the request into a functor queued on the main window; return at once.
    void onShowLoadFileDialog(ShowLoadFileDialogEvent& event);
    void onShowSaveFileDialog(ShowSaveFileDialogEvent& event);

    // The desktop-entry question after the frame; its acceptance enqueues CreateDesktopEntryEvent.
    void onShowDesktopEntryPrompt(ShowDesktopEntryPromptEvent& event);
    // Find-or-create: a second request brings the listed window to the front.
    void onShowSettings(ShowSettingsEvent& event);
    void onShowExitDialog(ShowExitDialogEvent& event);
    void onShowAbout(ShowAboutEvent& event);
    void onSetTheme(SetThemeEvent& event);
    void onCreateDesktopEntry(CreateDesktopEntryEvent& event);
    void onCheckForUpdates(CheckForUpdatesEvent& event);
    void onRequestAllStructuresUpdate(RequestAllStructuresUpdateEvent& event);
    // Each sets the structure's current entity (the target's index for kind 0, else none), then
    // retargets the first window of its kinds: Inspector, BVS, CShM, VSA (InspectEntityEvent all).
    void onInspectEntity(InspectEntityEvent& event);
    void onSetInspectorEntity(SetInspectorEntityEvent& event);
    void onBvsAtomUpdate(BvsAtomUpdateEvent& event);
    void onCshmAtomUpdate(CshmAtomUpdateEvent& event);
    void onVsaAtomUpdate(VsaAtomUpdateEvent& event);

private:
    PlatformServices& platform();
    void requestWindow(WindowKind kind, std::int32_t drawOrder);

    ActionContext* context_;
};
