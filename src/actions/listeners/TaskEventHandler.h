// Listeners that restart frame-data tasks after a change, so that the next frames draw the new
// state: for one structure, for the active structure or for every render view.
#pragma once

#include <cstdint>   // task ids
#include <memory>    // std::weak_ptr
#include <span>      // id sets

#include "actions/events/AppEvents.h"         // SetApplicationFlagEvent
#include "actions/events/RenderDataEvents.h"  // the per-kind and all-views events
#include "actions/events/ResultEvents.h"      // StructureChangedEvent
#include "ecs/Dispatcher.h"                   // entt::dispatcher
#include "scene/ObjectKind.h"                 // ObjectKind, frameTasksOf

struct ActionContext;
class Structure;

// The frame-data tasks each change restarts; a whole structure's set leaves out the surface
// bounding-box kinds.
inline constexpr auto kWholeStructureTasks = Tolmerand::Vulkan::kStructureRenderDataNodes;
inline constexpr auto kAtomTasks =
    Tolmerand::Vulkan::frameTasksOf<Tolmerand::Vulkan::ObjectKind::Atoms, Tolmerand::Vulkan::ObjectKind::DisplacementEllipsoids>();
inline constexpr auto kBondTasks = Tolmerand::Vulkan::frameTasksOf<Tolmerand::Vulkan::ObjectKind::Bonds>();
inline constexpr auto kBoxTasks =
    Tolmerand::Vulkan::frameTasksOf<Tolmerand::Vulkan::ObjectKind::BoxEdges, Tolmerand::Vulkan::ObjectKind::BoxCorners>();
inline constexpr auto kLineTasks = Tolmerand::Vulkan::frameTasksOf<Tolmerand::Vulkan::ObjectKind::Lines>();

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
