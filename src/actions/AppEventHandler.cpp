#include "actions/AppEventHandler.h"

#include "actions/ActionServices.h"      // actionServices, WindowRequest
#include "app/AppContext.h"              // gAppContext (the document list)
#include "app/Application.h"             // Application
#include "app/DesktopEntry.h"            // onCreateDesktopEntry (install, then the toast)
#include "app/FileDialogs.h"             // showLoadFileDialog, showSaveFileDialog
#include "crystal/BookkeepingCommands.h" // RequestListUpdateCommand
#include "scene/PoolResortCommands.h"    // requestPoolResort
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/SettingsStore.h"      // settings().themes()
#include "settings/ThemeList.h"          // setTheme
#include "ui/ImGuiLayerBVS.h"            // ImGuiLayerBVS (kind 11)
#include "ui/ImGuiLayerCShM.h"           // ImGuiLayerCShM (kind 19)
#include "ui/ImGuiLayerInspector.h"      // ImGuiLayerInspector (kind 41)
#include "ui/ImGuiLayerVSA.h"            // ImGuiLayerVSA (kind 61)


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

void AppEventHandler::onShowDesktopEntryPrompt(ShowDesktopEntryPromptEvent&)
{
    // FIXME-MAINFRAME: the question has one form; the welcome form (flag 1) is the shell's.
    Application* app = app_;
    app->runOnGuiThread([app] { showDesktopEntryPrompt([app] { app->enqueue<CreateDesktopEntryEvent>(); }); });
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

// Find-or-create: a window of the kind already listed comes to the front, else one is made.
// FIXME-MAINFRAME: the Settings, exit and About windows do not exist yet; until they do, the
// request goes to the window list through the action services.
void requestWindow(std::uint32_t kind, std::int32_t drawOrder)
{
    WindowRequest request;
    request.kind = kind;
    request.drawOrder = drawOrder;
    request.reuseExisting = true;
    actionServices().addWindow(std::move(request));
}

// An InspectTarget's entity as the windows' 32-bit atom field: the index for kind 0, else none.
std::uint32_t targetAtom(const InspectTarget& target)
{
    return target.kind == 0 ? target.index : entt::to_integral(entt::entity(entt::null));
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

// Steps 2 to 5: the first window of each kind takes the new target; a missing window is skipped.
// The windows recompute when they next draw. GUI thread: the list is walked without its mutex.
void retargetInspector(Tolmerand::UI::ImGuiLayerStack& windows, const InspectTarget& target)
{
    if (auto* inspector = Tolmerand::UI::ImGuiLayerInspector::firstIn(windows)) {
        inspector->targetStructure = target.structure;
        inspector->targetIndex = target.index;
        inspector->targetKind = target.kind;
        inspector->needsRefresh = true;
    }
}

void retargetBvs(Tolmerand::UI::ImGuiLayerStack& windows, const InspectTarget& target)
{
    if (auto* bvs = Tolmerand::UI::ImGuiLayerBVS::firstIn(windows)) {
        bvs->targetStructure = target.structure;
        bvs->atom = targetAtom(target);
        bvs->results.clear();
        bvs->state = 0;
    }
}

void retargetCshm(Tolmerand::UI::ImGuiLayerStack& windows, const InspectTarget& target)
{
    if (auto* cshm = Tolmerand::UI::ImGuiLayerCShM::firstIn(windows)) {
        cshm->targetStructure = target.structure;
        cshm->atom = targetAtom(target);
        cshm->reset();
    }
}

void retargetVsa(Tolmerand::UI::ImGuiLayerStack& windows, const InspectTarget& target)
{
    if (auto* vsa = Tolmerand::UI::ImGuiLayerVSA::firstIn(windows)) {
        vsa->targetStructure = target.structure;
        vsa->atom = targetAtom(target);
        vsa->secondIndex = entt::to_integral(entt::entity(entt::null));
        vsa->results.clear();
        vsa->atomText = Tolmerand::UI::kNoAtomSelectedText;
    }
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

void AppEventHandler::onInspectEntity(InspectEntityEvent& event)
{
    setCurrentEntity(event.target);
    Tolmerand::UI::ImGuiLayerStack& windows = app_->userInterface.layers;
    retargetInspector(windows, event.target);
    retargetBvs(windows, event.target);
    retargetCshm(windows, event.target);
    retargetVsa(windows, event.target);
}

void AppEventHandler::onSetInspectorEntity(SetInspectorEntityEvent& event)
{
    setCurrentEntity(event.target);
    retargetInspector(app_->userInterface.layers, event.target);
}

void AppEventHandler::onBvsAtomUpdate(BvsAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
    retargetBvs(app_->userInterface.layers, event.target);
}

void AppEventHandler::onCshmAtomUpdate(CshmAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
    retargetCshm(app_->userInterface.layers, event.target);
}

void AppEventHandler::onVsaAtomUpdate(VsaAtomUpdateEvent& event)
{
    setCurrentEntity(event.target);
    retargetVsa(app_->userInterface.layers, event.target);
}
