// Listeners that restart frame-data tasks after a change, so that the next frames draw the new
// state: for one structure, for the active structure or for every render view.
#pragma once

#include <array>     // the id sets
#include <cstdint>   // task ids
#include <memory>    // std::weak_ptr

#include "actions/AppEvents.h"          // SetApplicationFlagEvent
#include "actions/RenderDataEvents.h"   // the per-kind and all-views events
#include "actions/ResultEvents.h"       // StructureChangedEvent
#include "ecs/Dispatcher.h"             // entt::dispatcher

struct Application;
class Structure;

// The two tasks of renderer ObjectKind k have the ids 8k and 8k + 1. The whole-structure set
// leaves out the surface bounding-box tasks (64, 65, 72, 73).
inline constexpr std::array<std::uint16_t, 20> kWholeStructureTasks{0, 1, 8, 9, 16, 17, 24, 25, 32, 33,
                                                                    40, 41, 48, 49, 56, 57, 80, 81, 88, 89};
inline constexpr std::array<std::uint16_t, 4> kAtomTasks{0, 1, 8, 9};
inline constexpr std::array<std::uint16_t, 2> kBondTasks{16, 17};
inline constexpr std::array<std::uint16_t, 4> kBoxTasks{24, 25, 32, 33};
inline constexpr std::array<std::uint16_t, 2> kLineTasks{40, 41};

// Per structure: nothing when the pointer is empty, the structure gone or it has no render view.
void markStructureRenderDataDirty(const std::weak_ptr<Structure>& structure);
void markAtomsDirty(const std::weak_ptr<Structure>& structure);
void markBondsDirty(const std::weak_ptr<Structure>& structure);
void markBoxesDirty(const std::weak_ptr<Structure>& structure);
void markLinesDirty(const std::weak_ptr<Structure>& structure);
// Every render view.
void markAllAtomsDirty();
void markAllBondsDirty();
void markAllLinesDirty();

class TaskEventHandler {
public:
    explicit TaskEventHandler(Application* app) : app_(app) {}

    void connect(entt::dispatcher& dispatcher);

    void onAllRenderDataChanged(AllRenderDataChangedEvent& event);
    void onAllStructuresChanged(AllStructuresChangedEvent& event);
    void onAllBondsChanged(AllBondsChangedEvent& event);
    void onAllBoxesChanged(AllBoxesChangedEvent& event);
    void onAllLinesChanged(AllLinesChangedEvent& event);
    void onStructureChanged(StructureChangedEvent& event);
    void onAtomsChanged(AtomsChangedEvent& event);
    void onBondsChanged(BondsChangedEvent& event);
    void onBoxesChanged(BoxesChangedEvent& event);
    void onLinesChanged(LinesChangedEvent& event);
    void onActiveStructureChanged(ActiveStructureChangedEvent& event);
    void onActiveAtomsChanged(ActiveAtomsChangedEvent& event);
    void onActiveBondsChanged(ActiveBondsChangedEvent& event);
    void onActiveBoxesChanged(ActiveBoxesChangedEvent& event);
    void onActiveLinesChanged(ActiveLinesChangedEvent& event);
    void onEmptyA(EmptyEventA&) {}
    void onEmptyB(EmptyEventB&) {}
    void onEmptyC(EmptyEventC&) {}
    void onEmptyD(EmptyEventD&) {}
    void onEmptyE(EmptyEventE&) {}
    void onEmptyF(EmptyEventF&) {}
    void onSetApplicationFlag(SetApplicationFlagEvent&) { applicationFlag = 1; }

    std::uint8_t applicationFlag = 0;   // set by SetApplicationFlagEvent; nothing reads it

private:
    Application* app_;
};
