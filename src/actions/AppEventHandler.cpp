#include "actions/AppEventHandler.h"

#include "actions/ActionServices.h"      // actionServices, WindowRequest
#include "app/AppContext.h"              // gAppContext (the document list)
#include "app/Application.h"             // Application
#include "app/DesktopEntry.h"            // onCreateDesktopEntry (install, then the toast)
#include "app/FileDialogs.h"             // showLoadFileDialog, showSaveFileDialog
#include "crystal/BookkeepingCommands.h" // RequestListUpdateCommand
#include "crystal/PoolResortCommands.h"  // requestPoolResort
#include "scene/Structure.h"             // Structure
#include "scene/StructureContexts.h"     // getSceneContext
#include "settings/SettingsStore.h"      // settings().themes()
#include "settings/ThemeList.h"          // setTheme


#include <mutex>

void AppEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ShowLoadFileDialogEvent>().connect<&AppEventHandler::onShowLoadFileDialog>(*this);
    dispatcher.sink<ShowSaveFileDialogEvent>().connect<&AppEventHandler::onShowSaveFileDialog>(*this);
    dispatcher.sink<ShowSettingsEvent>().connect<&AppEventHandler::onShowSettings>(*this);
    dispatcher.sink<ShowExitDialogEvent>().connect<&AppEventHandler::onShowExitDialog>(*this);
    dispatcher.sink<ShowAboutEvent>().connect<&AppEventHandler::onShowAbout>(*this);
    dispatcher.sink<SetThemeEvent>().connect<&AppEventHandler::onSetTheme>(*this);
    dispatcher.sink<CreateDesktopEntryEvent>().connect<&AppEventHandler::onCreateDesktopEntry>(*this);
    dispatcher.sink<CheckForUpdatesEvent>().connect<&AppEventHandler::onCheckForUpdates>(*this);
    dispatcher.sink<RequestAllStructuresUpdateEvent>().connect<&AppEventHandler::onRequestAllStructuresUpdate>(*this);
    dispatcher.sink<InspectEntityEvent>().connect<&AppEventHandler::onInspectEntity>(*this);
    dispatcher.sink<SetInspectorEntityEvent>().connect<&AppEventHandler::onSetInspectorEntity>(*this);
    dispatcher.sink<BvsAtomUpdateEvent>().connect<&AppEventHandler::onBvsAtomUpdate>(*this);
    dispatcher.sink<CshmAtomUpdateEvent>().connect<&AppEventHandler::onCshmAtomUpdate>(*this);
    dispatcher.sink<VsaAtomUpdateEvent>().connect<&AppEventHandler::onVsaAtomUpdate>(*this);
}

void AppEventHandler::onShowLoadFileDialog(ShowLoadFileDialogEvent& event)
{
    Application* app = app_;
    app->runOnGuiThread([app, request = std::move(event.request)]() mutable { showLoadFileDialog(*app, std::move(request)); });
}

void AppEventHandler::onShowSaveFileDialog(ShowSaveFileDialogEvent& event)
{
    Application* app = app_;
    app->runOnGuiThread([app, request = std::move(event.request)]() mutable { showSaveFileDialog(*app, std::move(request)); });
}

namespace {

// FIXME-MAINFRAME: the window list's find-or-create (set the open request of the first window of
// the kind, else construct it) belongs to the UI shell; until it serves the listeners, the request
// goes to the window list through the action services.
void requestWindow(std::uint32_t kind, std::int32_t drawOrder)
{
    WindowRequest request;
    request.kind = kind;
    request.drawOrder = drawOrder;
    actionServices().addWindow(std::move(request));
}

// Step 1 of every inspection event: the structure's current entity.
void setCurrentEntity(const InspectTarget& target)
{
    const std::shared_ptr<Structure> structure = target.structure.lock();
    if (!structure)
        return;
    const entt::entity entity = target.kind == 0 ? static_cast<entt::entity>(target.index) : entt::entity(entt::null);
    std::unique_lock hold(structure->lock);
    getSceneContext(*structure).currentEntity = entity;
}

} // namespace

void AppEventHandler::onShowSettings(ShowSettingsEvent&)
{
    requestWindow(kSettingsWindowKind, 222);
}

void AppEventHandler::onShowExitDialog(ShowExitDialogEvent&)
{
    requestWindow(kExitConfirmationKind, 99);
}

void AppEventHandler::onShowAbout(ShowAboutEvent&)
{
    requestWindow(kAboutWindowKind, 100);
}

void AppEventHandler::onSetTheme(SetThemeEvent& event)
{
    setTheme(settings().themes(), event.theme);
}

void AppEventHandler::onCreateDesktopEntry(CreateDesktopEntryEvent&)
{
    ::onCreateDesktopEntry();   // the shell's installer and its toast
}

void AppEventHandler::onCheckForUpdates(CheckForUpdatesEvent&)
{
    // The checker posts only when no request is in flight, over its checked https endpoint.
    (void)app_->updateChecker.checkNow();
}

void AppEventHandler::onRequestAllStructuresUpdate(RequestAllStructuresUpdateEvent&)
{
    // FIXME-RENDER: walks the open documents' structures; the renderer's view list is the
    // specified walk once it is reachable from here.
    if (gAppContext == nullptr)
        return;
    gAppContext->documents.forEachStructure([](std::weak_ptr<Structure> weak) {
        if (const std::shared_ptr<Structure> structure = weak.lock()) {
            RequestListUpdateCommand update;
            (void)update.execute(*structure);
            (void)requestPoolResort(*structure);
        }
    });
}

// FIXME-INSPECTOR: the Inspector (41), BVS (11), CShM (19) and VSA (61) windows take their new
// target when they exist; until then only the structure's current entity changes.
void AppEventHandler::onInspectEntity(InspectEntityEvent& event)
{
    setCurrentEntity(event.target);
}

void AppEventHandler::onSetInspectorEntity(SetInspectorEntityEvent& event)
{
    setCurrentEntity(event.target);
}

void AppEventHandler::onBvsAtomUpdate(BvsAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
}

void AppEventHandler::onCshmAtomUpdate(CshmAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
}

void AppEventHandler::onVsaAtomUpdate(VsaAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
}
