// Index: wiring · closing a viewport · display toggles · delete-all · undo history ·
// housekeeping · backgrounds · status texts · atom styles.
#include "actions/listeners/SceneEventHandler.h"

#include "actions/ActionContext.h"               // ActionContext
#include "actions/ActionServices.h"              // setViewportMessage, refreshViewData, WindowRequest
#include "actions/CommandFrame.h"                // runOnStructure, postNotification, postUndoStep
#include "actions/PlatformServices.h"            // runOnGuiThread
#include "actions/commands/DeleteAllCommands.h"  // deleteAllOf, deleteAllWeakInteractions
#include "actions/commands/DisplayCommands.h"    // the display command bodies
#include "actions/events/RenderDataEvents.h"     // AllStructuresChangedEvent
#include "base/ProcessClock.h"               // secondsSinceStart
#include "scene/atoms/AtomEntity.h"     // AtomEntity::updateModelMatrix
#include "scene/Structure.h"                     // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/RendererSettings.h"           // rendererSettings (background presets)

#include <fmt/format.h>

#include <mutex>

namespace {

// Takes the structure's lock exclusively by itself, so a caller must not already hold it, not even
// shared. The bodies below that are passed to runOnStructure call it without the lock.
void setDirty(Structure& structure)
{
    std::unique_lock hold(structure.lock);
    // Only raises the flag; nothing is drawn here, and raising it again before the next redraw
    // changes nothing.
    getSceneContext(structure).redrawRequested = 1;
}

} // namespace

// The handlers use this accessor and context_->dispatcher side by side; both are the same object.
entt::dispatcher& SceneEventHandler::dispatcher()
{
    return context_->dispatcher;
}

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::connect(entt::dispatcher& d)
{
    // Each event type has its own sink, so the order of these lines carries no meaning. A new
    // handler stays silent until it gets a line here. The sinks keep a plain pointer to this
    // object, which must therefore outlive the connections.
    d.sink<CloseStructureEvent>().connect<&SceneEventHandler::onCloseStructure>(*this);
    d.sink<ToggleAtomsEvent>().connect<&SceneEventHandler::onToggleAtoms>(*this);
    d.sink<ToggleReferenceAxesEvent>().connect<&SceneEventHandler::onToggleReferenceAxes>(*this);
    d.sink<ToggleBondsEvent>().connect<&SceneEventHandler::onToggleBonds>(*this);
    d.sink<ToggleBoxesEvent>().connect<&SceneEventHandler::onToggleBoxes>(*this);
    d.sink<ToggleHydrogenAtomsEvent>().connect<&SceneEventHandler::onToggleHydrogenAtoms>(*this);
    d.sink<ToggleLabelsEvent>().connect<&SceneEventHandler::onToggleLabels>(*this);
    d.sink<ToggleLinesEvent>().connect<&SceneEventHandler::onToggleLines>(*this);
    d.sink<ToggleMultipleBondsEvent>().connect<&SceneEventHandler::onToggleMultipleBonds>(*this);
    d.sink<ToggleOnScreenDrawingsEvent>().connect<&SceneEventHandler::onToggleOnScreenDrawings>(*this);
    d.sink<TogglePolyhedraEvent>().connect<&SceneEventHandler::onTogglePolyhedra>(*this);
    d.sink<ToggleSurfacesEvent>().connect<&SceneEventHandler::onToggleSurfaces>(*this);
    d.sink<ToggleVectorsEvent>().connect<&SceneEventHandler::onToggleVectors>(*this);
    d.sink<DeleteAllAtomsBondsLinesEvent>().connect<&SceneEventHandler::onDeleteAllAtomsBondsLines>(*this);
    d.sink<DeleteAllAtomsEvent>().connect<&SceneEventHandler::onDeleteAllAtoms>(*this);
    d.sink<DeleteAllBondsEvent>().connect<&SceneEventHandler::onDeleteAllBonds>(*this);
    d.sink<DeleteAllBoxesEvent>().connect<&SceneEventHandler::onDeleteAllBoxes>(*this);
    d.sink<DeleteAllLabelsEvent>().connect<&SceneEventHandler::onDeleteAllLabels>(*this);
    d.sink<DeleteAllLinesEvent>().connect<&SceneEventHandler::onDeleteAllLines>(*this);
    d.sink<DeleteAllReferenceAxesEvent>().connect<&SceneEventHandler::onDeleteAllReferenceAxes>(*this);
    d.sink<DeleteAllSurfacesEvent>().connect<&SceneEventHandler::onDeleteAllSurfaces>(*this);
    d.sink<DeleteAllPolyhedraEvent>().connect<&SceneEventHandler::onDeleteAllPolyhedra>(*this);
    d.sink<DeleteAllVectorsEvent>().connect<&SceneEventHandler::onDeleteAllVectors>(*this);
    d.sink<DeleteAllWeakInteractionsEvent>().connect<&SceneEventHandler::onDeleteAllWeakInteractions>(*this);
    d.sink<ResetStructureEvent>().connect<&SceneEventHandler::onResetStructure>(*this);
    d.sink<ShowResetStructureDialogEvent>().connect<&SceneEventHandler::onShowResetStructureDialog>(*this);
    d.sink<UpdateAtomMatricesEvent>().connect<&SceneEventHandler::onUpdateAtomMatrices>(*this);
    d.sink<RequestPoolResortEvent>().connect<&SceneEventHandler::onRequestPoolResort>(*this);
    d.sink<SortPoolsEvent>().connect<&SceneEventHandler::onSortPools>(*this);
    d.sink<MarkSceneDirtyEvent>().connect<&SceneEventHandler::onMarkSceneDirty>(*this);
    d.sink<SetBackgroundPresetEvent>().connect<&SceneEventHandler::onSetBackgroundPreset>(*this);
    d.sink<SetBackgroundGradientEvent>().connect<&SceneEventHandler::onSetBackgroundGradient>(*this);
    d.sink<ApplyBackgroundEvent>().connect<&SceneEventHandler::onApplyBackground>(*this);
    d.sink<NotificationEvent>().connect<&SceneEventHandler::onNotification>(*this);
    d.sink<UndoEvent>().connect<&SceneEventHandler::onUndo>(*this);
    d.sink<RedoEvent>().connect<&SceneEventHandler::onRedo>(*this);
    d.sink<RecordUndoStepEvent>().connect<&SceneEventHandler::onRecordUndoStep>(*this);
    d.sink<RestoreUndoStepEvent>().connect<&SceneEventHandler::onRestoreUndoStep>(*this);
    d.sink<SetAtomStyleEvent>().connect<&SceneEventHandler::onSetAtomStyle>(*this);
    d.sink<ResetAtomStylesEvent>().connect<&SceneEventHandler::onResetAtomStyles>(*this);
}

// ---------------------------------------------------------------------------------------------
// Closing a viewport: the structure stays in its document.
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::onCloseStructure(CloseStructureEvent& event)
{
    context_->services->requestViewportClose(event.structure);
}

// ---------------------------------------------------------------------------------------------
// Display toggles: SceneContext steps.
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::toggle(const std::weak_ptr<Structure>& structure, Scene::VisibilityBit bit,
                               std::string_view kind)
{
    // runOnStructure runs its body before it returns, which is why the bodies in this file may
    // capture locals and the event by reference. For a structure that is gone the body is skipped,
    // so there is neither a message nor an undo step.
    runOnStructure(structure, [&](Structure& s) {
        // The result is the state before the flip: a switch that was on is now off and gives "Hide
        // Atoms", one that was off gives "Show Atoms".
        const bool wasSet = toggleDisplaySwitch(s, bit);
        postNotification(dispatcher(), structure, fmt::format("{:s} {:s}", wasSet ? "Hide" : "Show", kind));
        // Posted after the flip, so that the step holds the new visibility.
        postUndoStep(dispatcher(), structure, SnapshotKind::SceneContext);
    });
    // Stands outside the body and so is posted even when the structure is gone, unlike in
    // onRestoreUndoStep.
    postStructureUpdateOf(context_->dispatcher, structure);
}

using Bit = Scene::VisibilityBit;
// The toggle handlers differ only in the bit they flip and in the words put after "Hide" or "Show"
// in the message. Both must name the same kind of object, because nothing ties them together.
void SceneEventHandler::onToggleAtoms(ToggleAtomsEvent& e) { toggle(e.structure, Bit::Atoms, "Atoms"); }
void SceneEventHandler::onToggleReferenceAxes(ToggleReferenceAxesEvent& e) { toggle(e.structure, Bit::ReferenceAxes, "Reference Axes"); }
void SceneEventHandler::onToggleBonds(ToggleBondsEvent& e) { toggle(e.structure, Bit::Bonds, "Bonds"); }
void SceneEventHandler::onToggleBoxes(ToggleBoxesEvent& e) { toggle(e.structure, Bit::Boxes, "Boxes"); }
void SceneEventHandler::onToggleHydrogenAtoms(ToggleHydrogenAtomsEvent& e) { toggle(e.structure, Bit::HydrogenAtoms, "Hydrogen Atoms"); }
void SceneEventHandler::onToggleLabels(ToggleLabelsEvent& e) { toggle(e.structure, Bit::Labels, "Labels"); }
void SceneEventHandler::onToggleLines(ToggleLinesEvent& e) { toggle(e.structure, Bit::Lines, "Lines"); }
void SceneEventHandler::onTogglePolyhedra(TogglePolyhedraEvent& e) { toggle(e.structure, Bit::Polyhedra, "Polyhedra"); }
void SceneEventHandler::onToggleSurfaces(ToggleSurfacesEvent& e) { toggle(e.structure, Bit::Surfaces, "Surfaces"); }
void SceneEventHandler::onToggleVectors(ToggleVectorsEvent& e) { toggle(e.structure, Bit::Vectors, "Vectors"); }
void SceneEventHandler::onToggleOnScreenDrawings(ToggleOnScreenDrawingsEvent& e) { toggle(e.structure, Bit::OnScreenDrawings, "On-Screen Drawings"); }
void SceneEventHandler::onToggleMultipleBonds(ToggleMultipleBondsEvent& e) { toggle(e.structure, Bit::MultipleBonds, "Multiple Bonds"); }

// ---------------------------------------------------------------------------------------------
// Delete-all: marked now, purged at the end of the frame; one whole step per command, also for
// an empty list or a structure that is gone (the step then records nothing).
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::deleteAll(const std::weak_ptr<Structure>& structure,
                                  const EntityLists::List EntityLists::*list, std::string_view message)
{
    // The member pointer chooses which entity list of the structure is emptied. Null is a valid
    // argument and selects the weak interactions, which have a delete function of their own.
    runOnStructure(structure, [list](Structure& s) {
        if (list != nullptr)
            deleteAllOf(s, list);
        else
            deleteAllWeakInteractions(s);
    });
    // The message arrives as a view, so the notification is given a string of its own.
    postNotification(dispatcher(), structure, std::string(message));
    postUndoStep(dispatcher(), structure, SnapshotKind::WholeStructure);
}

// Three separate commands, hence three messages and three whole undo steps. Going back to the
// state before the event takes three undos, which bring back the atoms first, then the bonds, then
// the lines.
void SceneEventHandler::onDeleteAllAtomsBondsLines(DeleteAllAtomsBondsLinesEvent& e)
{
    deleteAll(e.structure, &EntityLists::allLines, "All Lines Deleted");
    deleteAll(e.structure, &EntityLists::allBonds, "All Bonds Deleted");
    deleteAll(e.structure, &EntityLists::allAtoms, "All Atoms Deleted");
}
void SceneEventHandler::onDeleteAllAtoms(DeleteAllAtomsEvent& e) { deleteAll(e.structure, &EntityLists::allAtoms, "All Atoms Deleted"); }
void SceneEventHandler::onDeleteAllBonds(DeleteAllBondsEvent& e) { deleteAll(e.structure, &EntityLists::allBonds, "All Bonds Deleted"); }
void SceneEventHandler::onDeleteAllLines(DeleteAllLinesEvent& e) { deleteAll(e.structure, &EntityLists::allLines, "All Lines Deleted"); }
void SceneEventHandler::onDeleteAllBoxes(DeleteAllBoxesEvent& e) { deleteAll(e.structure, &EntityLists::allBoxes, "All Boxes Deleted"); }
void SceneEventHandler::onDeleteAllLabels(DeleteAllLabelsEvent& e) { deleteAll(e.structure, &EntityLists::allLabels, "All Labels Deleted"); }
void SceneEventHandler::onDeleteAllReferenceAxes(DeleteAllReferenceAxesEvent& e) { deleteAll(e.structure, &EntityLists::allAxes, "All Reference Axes Deleted"); }
void SceneEventHandler::onDeleteAllSurfaces(DeleteAllSurfacesEvent& e) { deleteAll(e.structure, &EntityLists::allSurfaces, "All Surfaces Deleted"); }
void SceneEventHandler::onDeleteAllPolyhedra(DeleteAllPolyhedraEvent& e) { deleteAll(e.structure, &EntityLists::allPolyhedra, "All Polyhedra Deleted"); }
void SceneEventHandler::onDeleteAllVectors(DeleteAllVectorsEvent& e) { deleteAll(e.structure, &EntityLists::allVectors, "All Vectors Deleted"); }
// The null list selects the weak-interaction branch of deleteAll.
void SceneEventHandler::onDeleteAllWeakInteractions(DeleteAllWeakInteractionsEvent& e) { deleteAll(e.structure, nullptr, "All Weak Interactions Deleted"); }

// ---------------------------------------------------------------------------------------------
// Undo history
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::onRecordUndoStep(RecordUndoStepEvent& event)
{
    runOnStructure(event.structure, [&event](Structure& s) {
        // The event carries plain numbers: kind must hold a value of SnapshotKind, since it is
        // cast without a check, and for the two flags anything but zero counts as true.
        s.undoHistory->recordUndoStep(static_cast<SnapshotKind>(event.kind), event.advance != 0,
                                     event.storeAsInitial != 0);
    });
}

void SceneEventHandler::onUndo(UndoEvent& event)
{
    // The history does the undo and hands back the text to show. An empty text skips both the
    // message and the view refresh, while the structure update after the body is posted in either
    // case.
    runOnStructure(event.structure, [&](Structure& s) {
        const std::string_view text = s.undoHistory->undoAction();
        if (!text.empty()) {
            // The text is only a view of characters owned elsewhere, so the notification gets a
            // copy.
            postNotification(dispatcher(), event.structure, std::string(text));
            context_->services->refreshViewData(event.structure);
        }
    });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SceneEventHandler::onRedo(RedoEvent& event)
{
    // Mirrors onUndo with redoAction supplying the text; a change to the refresh or update steps
    // of one usually belongs in the other too.
    runOnStructure(event.structure, [&](Structure& s) {
        const std::string_view text = s.undoHistory->redoAction();
        if (!text.empty()) {
            postNotification(dispatcher(), event.structure, std::string(text));
            context_->services->refreshViewData(event.structure);
        }
    });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

// A jump replays from the nearest whole step (the history does so), and its render data follow
// like those of an undo: a jump is an undo of several steps.
void SceneEventHandler::onRestoreUndoStep(RestoreUndoStepEvent& event)
{
    // Set only inside the body, so it stays false when the structure is gone and no update is
    // posted for it.
    bool ran = false;
    runOnStructure(event.structure, [&](Structure& s) {
        s.undoHistory->restoreUndoStepAction(event.index);
        // Refreshed without looking at a result, because the jump gives none back here. For the
        // same reason no message is shown, unlike after an undo or redo.
        context_->services->refreshViewData(event.structure);
        ran = true;
    });
    if (ran)
        postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SceneEventHandler::onResetStructure(ResetStructureEvent& event)
{
    runOnStructure(event.structure, [&](Structure& s) {
        // The history records the reset state as a new step itself, so the reset can be undone.
        const std::string_view text = s.undoHistory->resetStructure();
        // The returned text doubles as the result code. Only this exact wording leads to a view
        // refresh; any other text is still shown to the user. If the history's wording changes,
        // this comparison must change with it, or the views keep their old data after a reset.
        if (text == "Reset Structure")
            context_->services->refreshViewData(event.structure);
        postNotification(dispatcher(), event.structure, std::string(text));
    });
    postStructureUpdateOf(context_->dispatcher, event.structure);
}

void SceneEventHandler::onShowResetStructureDialog(ShowResetStructureDialogEvent& event)
{
    // Only asks for the window and passes it the weak reference; the structure is not changed
    // here.
    context_->services->addWindow(WindowRequest{WindowKind::ResetStructure, 101, event.structure, {}});
}

// ---------------------------------------------------------------------------------------------
// Housekeeping requests
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::onUpdateAtomMatrices(UpdateAtomMatricesEvent& event)
{
    // Rebuilds the model matrix of each atom in the structure's list. The list is copied before
    // the lock is taken, so an atom may be destroyed in between; the valid() test under the lock
    // skips such entities.
    runOnStructure(event.structure, [](Structure& s) {
        const EntityLists::List atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
        // Exclusive, because the matrices are written, and held across the whole loop so that a
        // reader taking the lock never sees some atoms updated and others not.
        std::unique_lock hold(s.lock);
        for (entt::entity atom : atoms)
            if (s.registry.valid(atom))
                AtomEntity(EntityHandle(&s, atom)).updateModelMatrix();
    });
}

void SceneEventHandler::onRequestPoolResort(RequestPoolResortEvent& event)
{
    // Only notes that the pools need sorting and asks for a redraw. The sort itself is left to a
    // caller of sortPools, such as onSortPools.
    runOnStructure(event.structure, [](Structure& s) {
        s.entityLists.raiseResortLevel(ResortLevel::ResortPools);
        setDirty(s);
    });
}

void SceneEventHandler::onSortPools(SortPoolsEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) {
        // Without a pending request the sort is skipped, but the redraw is still requested.
        // Sending the event twice is therefore harmless to the order of the pools.
        if (s.entityLists.pendingResortLevel() != ResortLevel::None)
            s.entityLists.sortPools();
        setDirty(s);
    });
}

void SceneEventHandler::onMarkSceneDirty(MarkSceneDirtyEvent& event)
{
    runOnStructure(event.structure, [](Structure& s) { setDirty(s); });
}

// ---------------------------------------------------------------------------------------------
// Backgrounds: SceneContext steps.
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::applyPreset(const std::weak_ptr<Structure>& structure, const BackgroundPreset& preset,
                                    std::uint32_t index)
{
    // The index must be the preset's position in the settings list, because onApplyBackground
    // later reads the current position back from the structure to find its neighbour. The preset
    // may be a reference into the caller's local list, since the body has finished before this
    // method returns.
    runOnStructure(structure, [&](Structure& s) {
        applyBackgroundPreset(s, preset, index);
        postNotification(dispatcher(), structure, fmt::format("Background: {:s}", preset.name));
        postUndoStep(dispatcher(), structure, SnapshotKind::SceneContext);
    });
}

void SceneEventHandler::onSetBackgroundPreset(SetBackgroundPresetEvent& event)
{
    // A copy of the list, so the range check and the access below see the same presets even if the
    // settings change meanwhile. With three presets the indices 0 to 2 pass and 3 is ignored
    // without a message.
    const std::vector<BackgroundPreset> presets = rendererSettings().backgroundPresets;
    // The selection keeps 24 bits of index.
    if (event.index >= presets.size() || event.index > 0xffffffu)
        return;
    // The casts lose nothing, because the index has been checked to be at most 0xffffff.
    applyPreset(event.structure, presets[static_cast<std::size_t>(event.index)],
                static_cast<std::uint32_t>(event.index));
}

void SceneEventHandler::onApplyBackground(ApplyBackgroundEvent& event)
{
    const std::vector<BackgroundPreset> presets = rendererSettings().backgroundPresets;
    // An empty list has no next preset and would make the access at the end invalid. The upper
    // limit keeps each possible index within the 24 bits of the selection.
    if (presets.empty() || presets.size() > 0xffffffu)
        return;
    // Stays 0 when the structure is gone. That does no harm, since applyPreset then skips its body
    // as well.
    std::uint32_t current = 0;
    runOnStructure(event.structure, [&current](Structure& s) {
        std::shared_lock hold(s.lock);
        // The preset index sits above the lowest 8 bits of the selection, so the shift drops
        // those: 0x00000205 gives preset 2. A shared lock is enough because the context is only
        // read.
        current = backgroundSelection(getSceneContext(s)) >> 8;
    });
    // Any non-zero forward value steps forward, zero steps back. The lookup below relies on the
    // result being smaller than the number of presets passed in.
    const std::uint32_t next = nextBackgroundIndex(current, presets.size(), event.forward != 0);
    applyPreset(event.structure, presets[next], next);
}

void SceneEventHandler::onSetBackgroundGradient(SetBackgroundGradientEvent& event)
{
    // A type outside 0 … 5 would index the renderer's gradient table: refused, nothing recorded.
    const std::string_view name = gradientName(event.gradient);
    // The name lookup doubles as the range check: an unknown type has an empty name. The cast to 8
    // bits below is therefore reached only with a value from 0 to 5.
    if (name.empty())
        return;
    runOnStructure(event.structure, [&](Structure& s) {
        setBackgroundGradient(s, static_cast<std::uint8_t>(event.gradient));
        postNotification(dispatcher(), event.structure, fmt::format("Background Gradient: {:s}", name));
        postUndoStep(dispatcher(), event.structure, SnapshotKind::SceneContext);
    });
}

// ---------------------------------------------------------------------------------------------
// Status texts over the scene viewport
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::onNotification(NotificationEvent& event)
{
    // The expiry is a point in time, fixed before the text goes to the GUI thread. A message of 3
    // seconds posted at 12.5 ends at 15.5, even if the GUI thread picks it up only at 13.0, so
    // waiting shortens the display instead of moving it.
    const double expiry = secondsSinceStart() + event.seconds;
    // The viewport reads its message while it draws on the GUI thread: the text is handed there.
    ActionContext* context = context_;
    // The structure reference and the text are copied into the closure, because the event may be
    // gone when the GUI thread runs it. The context is captured as a bare pointer and must outlive
    // the queued call.
    context_->platform->runOnGuiThread([context, structure = event.structure, text = event.text, expiry] {
        context->services->setViewportMessage(structure, text, expiry);
    });
}

// ---------------------------------------------------------------------------------------------
// Atom styles: whole steps, then every view's atoms and a redraw.
// ---------------------------------------------------------------------------------------------

void SceneEventHandler::finishStyleCommand(const std::weak_ptr<Structure>& structure)
{
    // Both style handlers end here, after the styles have been written, so the step records the
    // new ones. Must be called without the structure's lock: the last trigger leads to
    // onMarkSceneDirty, which takes it.
    postUndoStep(dispatcher(), structure, SnapshotKind::WholeStructure);
    // Triggered, not enqueued: the listeners have run by the time the call returns. The event
    // names no structure, so it is not limited to the one that was changed.
    dispatcher().trigger(AllStructuresChangedEvent{});
    dispatcher().trigger(MarkSceneDirtyEvent{structure});
}

void SceneEventHandler::onSetAtomStyle(SetAtomStyleEvent& event)
{
    // Styles outside the known ones would index the renderer's per-style tables: refused.
    if (event.style < 0 || event.style > 6)
        return;
    runOnStructure(event.structure, [&event](Structure& s) { setAtomStyles(s, event.style); });
    // Called outside the body, so the step and both events are also sent when the structure is
    // gone; onMarkSceneDirty then skips its own body.
    finishStyleCommand(event.structure);
}

void SceneEventHandler::onResetAtomStyles(ResetAtomStylesEvent& event)
{
    // Shares its ending with onSetAtomStyle, so a reset is recorded as a whole step too and can be
    // undone in the same way.
    runOnStructure(event.structure, [](Structure& s) { resetAtomStyles(s); });
    finishStyleCommand(event.structure);
}
