#include "actions/listeners/AppEventHandler.h"
#include "actions/ActionServices.h"      // actionServices, WindowRequest
#include "base/DesktopEntry.h"            // onCreateDesktopEntry (install, then the toast)
#include "base/Logging.h"  // logWarning
#include "crystal/BookkeepingCommands.h" // RequestListUpdateCommand
#include "scene/PoolResortCommands.h"    // requestPoolResort
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/SettingsStore.h"      // settings().themes()
#include "settings/ThemeList.h"          // setTheme

#include "actions/ActionContext.h"        // ActionContext
#include "actions/ActionServices.h"       // WindowRequest, window kinds
#include "actions/PlatformServices.h"     // dialogs, windows, the shell
#include "documents/DocumentList.h"   // DocumentList::forEachStructure
#include "crystal/BookkeepingCommands.h"  // RequestListUpdateCommand
#include "scene/PoolResortCommands.h"   // requestPoolResort
#include "scene/Structure.h"              // Structure
#include "scene/contexts/StructureContexts.h"      // getSceneContext
#include "settings/SettingsStore.h"       // settings().themes()
#include "settings/ThemeList.h"           // setTheme

#include <mutex>

void AppEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ShowDesktopEntryPromptEvent>().connect<&AppEventHandler::onShowDesktopEntryPrompt>(*this);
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

PlatformServices& AppEventHandler::platform()
{
    return *context_->platform;
}

void AppEventHandler::onShowDesktopEntryPrompt(ShowDesktopEntryPromptEvent& event)
{
    ActionContext* context = context_;
    platform().showDesktopEntryPrompt(event.welcome != 0, [context] { context->enqueue<CreateDesktopEntryEvent>(); });
}

void AppEventHandler::onShowLoadFileDialog(ShowLoadFileDialogEvent& event)
{
    platform().showLoadFileDialog(std::move(event.request));
}

void AppEventHandler::onShowSaveFileDialog(ShowSaveFileDialogEvent& event)
{
    platform().showSaveFileDialog(std::move(event.request));
}

// Find-or-create: a window of the kind already listed comes to the front, else one is made.
// The request goes to the window list through the action services, whose main window makes it.
void AppEventHandler::requestWindow(WindowKind kind, std::int32_t drawOrder)
{
    WindowRequest request;
    request.kind = kind;
    request.drawOrder = drawOrder;
    request.reuseExisting = true;
    context_->services->addWindow(std::move(request));
}

namespace {

// An InspectTarget's entity as the windows' 32-bit atom field: the index for kind 0, else none.
std::uint32_t targetAtom(const InspectTarget& target)
{
    return target.kind == InspectKind::Entity ? target.index : entt::to_integral(entt::entity(entt::null));
}

// Step 1 of every inspection event: the structure's current entity, when the structure lives.
void setCurrentEntity(const InspectTarget& target)
{
    const std::shared_ptr<Structure> structure = target.structure.lock();
    if (!structure)
        return;
    std::unique_lock hold(structure->lock);
    getSceneContext(*structure).currentEntity = static_cast<entt::entity>(targetAtom(target));
}

} // namespace

void AppEventHandler::onShowSettings(ShowSettingsEvent&)
{
    requestWindow(WindowKind::Settings, 222);
}

void AppEventHandler::onShowExitDialog(ShowExitDialogEvent&)
{
    requestWindow(WindowKind::ExitConfirmation, 99);
}

void AppEventHandler::onShowAbout(ShowAboutEvent&)
{
    requestWindow(WindowKind::About, 100);
}

void AppEventHandler::onSetTheme(SetThemeEvent& event)
{
    setTheme(settings().themes(), event.theme);
}

void AppEventHandler::onCreateDesktopEntry(CreateDesktopEntryEvent&)
{
    platform().createDesktopEntry();
}

void AppEventHandler::onCheckForUpdates(CheckForUpdatesEvent&)
{
    // The checker posts only when no request is in flight, over its checked https endpoint.
    platform().checkForUpdates();
}

void AppEventHandler::onRequestAllStructuresUpdate(RequestAllStructuresUpdateEvent&)
{
    // Walks the open documents' structures, also those whose view is closed: the renderer's
    // view list lies in a layer above this one.
    context_->documents.forEachStructure([](std::weak_ptr<Structure> weak) {
        if (const std::shared_ptr<Structure> structure = weak.lock()) {
            RequestListUpdateCommand update;
            if (!update.execute(*structure))
                logWarning(LogCategory::App, "The entity lists of a structure could not be updated.");
            requestPoolResort(*structure);
        }
    });
}

// Steps 2 to 5: the first window of each kind takes the new target; a missing window is skipped.
// The windows recompute when they next draw.
void AppEventHandler::onInspectEntity(InspectEntityEvent& event)
{
    setCurrentEntity(event.target);
    for (const InspectionWindow window : {InspectionWindow::Inspector, InspectionWindow::BondValenceSum,
                                          InspectionWindow::ShapeMeasure, InspectionWindow::VisibleSolidAngle})
        platform().retargetWindow(window, event.target);
}

void AppEventHandler::onSetInspectorEntity(SetInspectorEntityEvent& event)
{
    setCurrentEntity(event.target);
    platform().retargetWindow(InspectionWindow::Inspector, event.target);
}

void AppEventHandler::onBvsAtomUpdate(BvsAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
    platform().retargetWindow(InspectionWindow::BondValenceSum, event.target);
}

void AppEventHandler::onCshmAtomUpdate(CshmAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
    platform().retargetWindow(InspectionWindow::ShapeMeasure, event.target);
}

void AppEventHandler::onVsaAtomUpdate(VsaAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
    platform().retargetWindow(InspectionWindow::VisibleSolidAngle, event.target);
}
