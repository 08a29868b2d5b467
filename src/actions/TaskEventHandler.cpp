/*
 * Turns change events into restarts of frame tasks. Each change listener picks one of the header's
 * id sets and passes it to the action services along one of three routes: the structure named in
 * the event, the structure active at that moment, or every render view. The free mark functions do
 * the work and can also be called directly, without an event. Nothing is redrawn or computed here;
 * only task ids are handed on.
 */
#include "actions/TaskEventHandler.h"

#include "actions/ActionServices.h"   // actionServices
#include "app/AppContext.h"           // gAppContext (the document list)

namespace {

// The span points into the header's constexpr arrays, which live as long as the program, so the
// ids cannot dangle.
void markStructure(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids)
{
    // Held alive while its tasks restart; a structure closed meanwhile restarts nothing.
    const std::shared_ptr<Structure> locked = structure.lock();
    if (locked)
        actionServices().restartFrameTasks(structure, ids);
}

std::weak_ptr<Structure> activeStructure()
{
    // Without an application context the result is an empty pointer. Its lock fails in
    // markStructure, so the listeners for the active structure need no test of their own.
    return gAppContext != nullptr ? gAppContext->documents.activeStructure() : std::weak_ptr<Structure>();
}

} // namespace

// This set contains the four narrower ones below, so a caller that uses it need not also mark
// atoms, bonds, boxes or lines.
void markStructureRenderDataDirty(const std::weak_ptr<Structure>& structure) { markStructure(structure, kWholeStructureTasks); }
// Ids 0, 1, 8 and 9 are, by the header's 8k rule, the task pairs of object kinds 0 and 1.
void markAtomsDirty(const std::weak_ptr<Structure>& structure) { markStructure(structure, kAtomTasks); }
void markBondsDirty(const std::weak_ptr<Structure>& structure) { markStructure(structure, kBondTasks); }
void markBoxesDirty(const std::weak_ptr<Structure>& structure) { markStructure(structure, kBoxTasks); }
void markLinesDirty(const std::weak_ptr<Structure>& structure) { markStructure(structure, kLineTasks); }
// No structure is locked on this route, since the services go through the render views themselves.
void markAllAtomsDirty() { actionServices().restartAllFrameTasks(kAtomTasks); }
void markAllBondsDirty() { actionServices().restartAllFrameTasks(kBondTasks); }
void markAllLinesDirty() { actionServices().restartAllFrameTasks(kLineTasks); }

void TaskEventHandler::connect(entt::dispatcher& dispatcher)
{
    // A sink keeps the address of this handler and does not own it, so the handler must stay alive
    // and in place for as long as the connections exist. A new event needs its line here as well
    // as its method, or it is dispatched without reaching this class.
    dispatcher.sink<SetApplicationFlagEvent>().connect<&TaskEventHandler::onSetApplicationFlag>(*this);
    dispatcher.sink<AllRenderDataChangedEvent>().connect<&TaskEventHandler::onAllRenderDataChanged>(*this);
    dispatcher.sink<AllStructuresChangedEvent>().connect<&TaskEventHandler::onAllStructuresChanged>(*this);
    dispatcher.sink<AllBondsChangedEvent>().connect<&TaskEventHandler::onAllBondsChanged>(*this);
    dispatcher.sink<AllBoxesChangedEvent>().connect<&TaskEventHandler::onAllBoxesChanged>(*this);
    dispatcher.sink<AllLinesChangedEvent>().connect<&TaskEventHandler::onAllLinesChanged>(*this);
    dispatcher.sink<StructureChangedEvent>().connect<&TaskEventHandler::onStructureChanged>(*this);
    dispatcher.sink<AtomsChangedEvent>().connect<&TaskEventHandler::onAtomsChanged>(*this);
    dispatcher.sink<BondsChangedEvent>().connect<&TaskEventHandler::onBondsChanged>(*this);
    dispatcher.sink<BoxesChangedEvent>().connect<&TaskEventHandler::onBoxesChanged>(*this);
    dispatcher.sink<LinesChangedEvent>().connect<&TaskEventHandler::onLinesChanged>(*this);
    dispatcher.sink<ActiveStructureChangedEvent>().connect<&TaskEventHandler::onActiveStructureChanged>(*this);
    dispatcher.sink<ActiveAtomsChangedEvent>().connect<&TaskEventHandler::onActiveAtomsChanged>(*this);
    dispatcher.sink<ActiveBondsChangedEvent>().connect<&TaskEventHandler::onActiveBondsChanged>(*this);
    dispatcher.sink<ActiveBoxesChangedEvent>().connect<&TaskEventHandler::onActiveBoxesChanged>(*this);
    dispatcher.sink<ActiveLinesChangedEvent>().connect<&TaskEventHandler::onActiveLinesChanged>(*this);
    dispatcher.sink<EmptyEventA>().connect<&TaskEventHandler::onEmptyA>(*this);
    dispatcher.sink<EmptyEventB>().connect<&TaskEventHandler::onEmptyB>(*this);
    dispatcher.sink<EmptyEventC>().connect<&TaskEventHandler::onEmptyC>(*this);
    dispatcher.sink<EmptyEventD>().connect<&TaskEventHandler::onEmptyD>(*this);
    dispatcher.sink<EmptyEventE>().connect<&TaskEventHandler::onEmptyE>(*this);
    dispatcher.sink<EmptyEventF>().connect<&TaskEventHandler::onEmptyF>(*this);
}

void TaskEventHandler::onAllRenderDataChanged(AllRenderDataChangedEvent&)
{
    // Together these restart ids 0, 1, 8, 9, 16, 17, 40 and 41 in every view. The box ids 24, 25,
    // 32 and 33 are restarted by onAllBoxesChanged.
    markAllAtomsDirty();
    markAllBondsDirty();
    markAllLinesDirty();
}

// Restarts just the four atom ids in every view, whereas the event for a single structure restarts
// the whole set of twenty.
void TaskEventHandler::onAllStructuresChanged(AllStructuresChangedEvent&) { markAllAtomsDirty(); }
void TaskEventHandler::onAllBondsChanged(AllBondsChangedEvent&) { markAllBondsDirty(); }
// Calls the services directly because there is no free mark function for the boxes of every view.
void TaskEventHandler::onAllBoxesChanged(AllBoxesChangedEvent&) { actionServices().restartAllFrameTasks(kBoxTasks); }
void TaskEventHandler::onAllLinesChanged(AllLinesChangedEvent&) { markAllLinesDirty(); }
void TaskEventHandler::onStructureChanged(StructureChangedEvent& event) { markStructureRenderDataDirty(event.structure); }
void TaskEventHandler::onAtomsChanged(AtomsChangedEvent& event) { markAtomsDirty(event.structure); }
void TaskEventHandler::onBondsChanged(BondsChangedEvent& event) { markBondsDirty(event.structure); }
void TaskEventHandler::onBoxesChanged(BoxesChangedEvent& event) { markBoxesDirty(event.structure); }
void TaskEventHandler::onLinesChanged(LinesChangedEvent& event) { markLinesDirty(event.structure); }
// The active structure is looked up when the event is delivered. If the event was queued and the
// user switched structures in between, the newly active one is marked. The four listeners below
// work the same way.
void TaskEventHandler::onActiveStructureChanged(ActiveStructureChangedEvent&) { markStructureRenderDataDirty(activeStructure()); }
void TaskEventHandler::onActiveAtomsChanged(ActiveAtomsChangedEvent&) { markAtomsDirty(activeStructure()); }
void TaskEventHandler::onActiveBondsChanged(ActiveBondsChangedEvent&) { markBondsDirty(activeStructure()); }
void TaskEventHandler::onActiveBoxesChanged(ActiveBoxesChangedEvent&) { markBoxesDirty(activeStructure()); }
void TaskEventHandler::onActiveLinesChanged(ActiveLinesChangedEvent&) { markLinesDirty(activeStructure()); }
