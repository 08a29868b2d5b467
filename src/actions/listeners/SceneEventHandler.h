// Listeners of the structure commands that change what a structure shows or holds: status
// texts, the undo history, display switches, backgrounds, atom styles, housekeeping requests and
// the delete-all commands. Each runs its command through runOnStructure.
#pragma once

#include <string_view>   // messages

#include "actions/events/DeleteAllEvents.h"  // DeleteAll…Event
#include "actions/events/DisplayEvents.h"    // Toggle…Event, background and style events
#include "actions/events/DocumentEvents.h"   // CloseStructureEvent
#include "actions/events/ResultEvents.h"     // NotificationEvent, RecordUndoStepEvent
#include "actions/events/UndoEvents.h"       // UndoEvent, RedoEvent, …
#include "ecs/Dispatcher.h"                  // entt::dispatcher
#include "scene/EntityLists.h"               // EntityLists::List
#include "scene/contexts/SceneContext.h" // Scene::VisibilityBit

struct ActionContext;
struct BackgroundPreset;

class SceneEventHandler {
public:
    explicit SceneEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    void onCloseStructure(CloseStructureEvent& event);

    void onToggleAtoms(ToggleAtomsEvent& event);
    void onToggleReferenceAxes(ToggleReferenceAxesEvent& event);
    void onToggleBonds(ToggleBondsEvent& event);
    void onToggleBoxes(ToggleBoxesEvent& event);
    void onToggleHydrogenAtoms(ToggleHydrogenAtomsEvent& event);
    void onToggleLabels(ToggleLabelsEvent& event);
    void onToggleLines(ToggleLinesEvent& event);
    void onToggleMultipleBonds(ToggleMultipleBondsEvent& event);
    void onToggleOnScreenDrawings(ToggleOnScreenDrawingsEvent& event);
    void onTogglePolyhedra(TogglePolyhedraEvent& event);
    void onToggleSurfaces(ToggleSurfacesEvent& event);
    void onToggleVectors(ToggleVectorsEvent& event);

    void onDeleteAllAtomsBondsLines(DeleteAllAtomsBondsLinesEvent& event);
    void onDeleteAllAtoms(DeleteAllAtomsEvent& event);
    void onDeleteAllBonds(DeleteAllBondsEvent& event);
    void onDeleteAllBoxes(DeleteAllBoxesEvent& event);
    void onDeleteAllLabels(DeleteAllLabelsEvent& event);
    void onDeleteAllLines(DeleteAllLinesEvent& event);
    void onDeleteAllReferenceAxes(DeleteAllReferenceAxesEvent& event);
    void onDeleteAllSurfaces(DeleteAllSurfacesEvent& event);
    void onDeleteAllPolyhedra(DeleteAllPolyhedraEvent& event);
    void onDeleteAllVectors(DeleteAllVectorsEvent& event);
    void onDeleteAllWeakInteractions(DeleteAllWeakInteractionsEvent& event);

    void onResetStructure(ResetStructureEvent& event);
    void onShowResetStructureDialog(ShowResetStructureDialogEvent& event);
    void onUpdateAtomMatrices(UpdateAtomMatricesEvent& event);
    void onRequestPoolResort(RequestPoolResortEvent& event);
    void onSortPools(SortPoolsEvent& event);
    void onMarkSceneDirty(MarkSceneDirtyEvent& event);
    void onSetBackgroundPreset(SetBackgroundPresetEvent& event);
    void onSetBackgroundGradient(SetBackgroundGradientEvent& event);
    void onApplyBackground(ApplyBackgroundEvent& event);
    // Runs on the thread that triggers it; texts from other threads are handed to the GUI thread.
    void onNotification(NotificationEvent& event);
    void onUndo(UndoEvent& event);
    void onRedo(RedoEvent& event);
    void onRecordUndoStep(RecordUndoStepEvent& event);
    void onRestoreUndoStep(RestoreUndoStepEvent& event);
    void onSetAtomStyle(SetAtomStyleEvent& event);
    void onResetAtomStyles(ResetAtomStylesEvent& event);

private:
    entt::dispatcher& dispatcher();
    void toggle(const std::weak_ptr<Structure>& structure, Scene::VisibilityBit bit, std::string_view kind);
    // One delete-all command: the marking, its message and its whole-structure step.
    void deleteAll(const std::weak_ptr<Structure>& structure, const EntityLists::List EntityLists::*list,
                   std::string_view message);
    void applyPreset(const std::weak_ptr<Structure>& structure, const BackgroundPreset& preset, std::uint32_t index);
    // The undo step and the two refresh events that follow a style command.
    void finishStyleCommand(const std::weak_ptr<Structure>& structure);

    ActionContext* context_;
};
