// Listeners that restart frame-data tasks after a change, so that the next frames draw the new
// state: for one structure, for the active structure or for every render view.
#pragma once

#include <array>     // the id sets
#include <cstddef>   // std::size_t
#include <cstdint>   // task ids
#include <memory>    // std::weak_ptr
#include <span>      // id sets

#include "actions/events/AppEvents.h"         // SetApplicationFlagEvent
#include "actions/events/RenderDataEvents.h"  // the per-kind and all-views events
#include "actions/events/ResultEvents.h"      // StructureChangedEvent
#include "ecs/Dispatcher.h"                   // entt::dispatcher

struct ActionContext;
class Structure;

// The renderer's object kinds as the frame-data task ids number them (the renderer's ObjectKind):
// the two tasks of kind k have the ids 8k and 8k + 1.
enum class FrameDataKind : std::uint8_t {
    Atoms = 0,
    DisplacementEllipsoids = 1,
    Bonds = 2,
    BoxEdges = 3,
    BoxCorners = 4,
    Lines = 5,
    PolyhedronEdges = 6,
    PolyhedronVertices = 7,
    SurfaceBoxEdges = 8,
    SurfaceBoxCorners = 9,
    VectorShafts = 10,
    VectorHeads = 11,
};

// The ids of both tasks of each kind, in the order given.
template <FrameDataKind... Kinds>
constexpr std::array<std::uint16_t, 2 * sizeof...(Kinds)> frameTasksOf()
{
    std::array<std::uint16_t, 2 * sizeof...(Kinds)> ids{};
    std::size_t i = 0;
    for (const FrameDataKind kind : {Kinds...}) {
        ids[i++] = static_cast<std::uint16_t>(8 * static_cast<int>(kind));
        ids[i++] = static_cast<std::uint16_t>(8 * static_cast<int>(kind) + 1);
    }
    return ids;
}

// The whole-structure set leaves out the surface bounding-box kinds.
inline constexpr auto kWholeStructureTasks =
    frameTasksOf<FrameDataKind::Atoms, FrameDataKind::DisplacementEllipsoids, FrameDataKind::Bonds,
                 FrameDataKind::BoxEdges, FrameDataKind::BoxCorners, FrameDataKind::Lines,
                 FrameDataKind::PolyhedronEdges, FrameDataKind::PolyhedronVertices, FrameDataKind::VectorShafts,
                 FrameDataKind::VectorHeads>();
inline constexpr auto kAtomTasks = frameTasksOf<FrameDataKind::Atoms, FrameDataKind::DisplacementEllipsoids>();
inline constexpr auto kBondTasks = frameTasksOf<FrameDataKind::Bonds>();
inline constexpr auto kBoxTasks = frameTasksOf<FrameDataKind::BoxEdges, FrameDataKind::BoxCorners>();
inline constexpr auto kLineTasks = frameTasksOf<FrameDataKind::Lines>();

class TaskEventHandler {
public:
    explicit TaskEventHandler(ActionContext* context) : context_(context) {}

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
    // Per structure: nothing when the pointer is empty, the structure gone or it has no render
    // view.
    void restart(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids);
    // Every render view.
    void restartAll(std::span<const std::uint16_t> ids);
    std::weak_ptr<Structure> activeStructure();

    ActionContext* context_;
};
