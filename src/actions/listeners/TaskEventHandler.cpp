/*
 * Turns change events into restarts of frame-data tasks. Apart from the one that sets a flag, each
 * listener picks fixed id sets and a scope: the structure named by the event, the structure active
 * when the event is handled, or every render view. The first two scopes go through restart, which
 * skips a structure that is gone, the last through restartAll. The id sets are compile-time
 * constants, so the context pointer is what must stay valid while events can arrive.
 */
#include "actions/listeners/TaskEventHandler.h"

#include "actions/ActionContext.h"       // ActionContext
#include "actions/ActionServices.h"      // restartFrameTasks, restartAllFrameTasks
#include "documents/DocumentList.h"  // DocumentList::activeStructure

// Pins the derived id set, so a change to the kinds behind it stops the build here. The ids form
// ten pairs that start at multiples of 8, with the pairs at 64 and 72 left out. A set of another
// length fails too, since arrays of different sizes do not compare.
static_assert(kWholeStructureTasks == std::array<std::uint16_t, 20>{0,  1,  8,  9,  16, 17, 24, 25, 32, 33,
                                                                    40, 41, 48, 49, 56, 57, 80, 81, 88, 89});

// The listeners pass sets with static storage, so the span stays valid beyond the call; a
// temporary array would not give that.
void TaskEventHandler::restart(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids)
{
    // Held alive while its tasks restart; a structure closed meanwhile restarts nothing.
    const std::shared_ptr<Structure> locked = structure.lock();
    if (locked)
        context_->services->restartFrameTasks(structure, ids);
}

void TaskEventHandler::restartAll(std::span<const std::uint16_t> ids)
{
    context_->services->restartAllFrameTasks(ids);
}

// Asked anew for each event, so a queued event acts on the structure that is active when it is
// delivered, not when it was posted.
std::weak_ptr<Structure> TaskEventHandler::activeStructure()
{
    return context_->documents.activeStructure();
}

// The sinks keep the address of this object, so it must neither move nor be destroyed while
// connected.
void TaskEventHandler::connect(entt::dispatcher& dispatcher)
{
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
}

void TaskEventHandler::onAllRenderDataChanged(AllRenderDataChangedEvent&)
{
    restartAll(kAtomTasks);
    restartAll(kBondTasks);
    restartAll(kLineTasks);
}

void TaskEventHandler::onAllStructuresChanged(AllStructuresChangedEvent&) { restartAll(kAtomTasks); }
void TaskEventHandler::onAllBondsChanged(AllBondsChangedEvent&) { restartAll(kBondTasks); }
void TaskEventHandler::onAllBoxesChanged(AllBoxesChangedEvent&) { restartAll(kBoxTasks); }
void TaskEventHandler::onAllLinesChanged(AllLinesChangedEvent&) { restartAll(kLineTasks); }
// The selection listeners mostly post this event too, so a changed selection also restarts the
// whole set for its structure.
void TaskEventHandler::onStructureChanged(StructureChangedEvent& event) { restart(event.structure, kWholeStructureTasks); }
void TaskEventHandler::onAtomsChanged(AtomsChangedEvent& event) { restart(event.structure, kAtomTasks); }
void TaskEventHandler::onBondsChanged(BondsChangedEvent& event) { restart(event.structure, kBondTasks); }
void TaskEventHandler::onBoxesChanged(BoxesChangedEvent& event) { restart(event.structure, kBoxTasks); }
void TaskEventHandler::onLinesChanged(LinesChangedEvent& event) { restart(event.structure, kLineTasks); }
void TaskEventHandler::onActiveStructureChanged(ActiveStructureChangedEvent&) { restart(activeStructure(), kWholeStructureTasks); }
void TaskEventHandler::onActiveAtomsChanged(ActiveAtomsChangedEvent&) { restart(activeStructure(), kAtomTasks); }
void TaskEventHandler::onActiveBondsChanged(ActiveBondsChangedEvent&) { restart(activeStructure(), kBondTasks); }
void TaskEventHandler::onActiveBoxesChanged(ActiveBoxesChangedEvent&) { restart(activeStructure(), kBoxTasks); }
void TaskEventHandler::onActiveLinesChanged(ActiveLinesChangedEvent&) { restart(activeStructure(), kLineTasks); }
