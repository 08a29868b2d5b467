// The renderer's object kinds and the ids of a render view's per-kind buffer slots and
// frame-data task nodes; kept with the structure model so that the listeners below the renderer
// name the same tasks.
#pragma once

#include <array>    // the task id sets
#include <cstddef>  // std::size_t
#include <cstdint>  // uint8_t, uint16_t

namespace Tolmerand::Vulkan {

enum class ObjectKind : std::uint8_t {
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
inline constexpr int kObjectKindCount = 12;
inline constexpr int kBufferSlotCount = 8 * kObjectKindCount;

// BufferSlotId 8k + s: s = 0, 1 opaque and transparent instance arrays (filled by the task
// nodes of the same ids), 2, 3 culling counters, 4, 5 indirect draw commands, 6, 7 visible lists.
using BufferSlotId = std::uint16_t;
enum class SlotRole : std::uint8_t {
    OpaqueInstances = 0, TransparentInstances = 1, OpaqueCounters = 2, TransparentCounters = 3,
    OpaqueCommands = 4, TransparentCommands = 5, OpaqueVisible = 6, TransparentVisible = 7,
};
constexpr BufferSlotId slotId(ObjectKind kind, SlotRole role)
{
    return static_cast<BufferSlotId>(8 * static_cast<int>(kind) + static_cast<int>(role));
}
constexpr bool isSlotId(BufferSlotId id) { return id < kBufferSlotCount; }
constexpr int slotRole(BufferSlotId id) { return id % 8; }

// The task node ids of both instance arrays (opaque, transparent) of each kind, in the order given.
template <ObjectKind... Kinds>
constexpr std::array<BufferSlotId, 2 * sizeof...(Kinds)> frameTasksOf()
{
    std::array<BufferSlotId, 2 * sizeof...(Kinds)> ids{};
    std::size_t i = 0;
    for (const ObjectKind kind : {Kinds...}) {
        ids[i++] = slotId(kind, SlotRole::OpaqueInstances);
        ids[i++] = slotId(kind, SlotRole::TransparentInstances);
    }
    return ids;
}

// The node ids of markStructureRenderDataDirty: the instance nodes of every kind but the two
// surface bounding-box kinds.
inline constexpr auto kStructureRenderDataNodes =
    frameTasksOf<ObjectKind::Atoms, ObjectKind::DisplacementEllipsoids, ObjectKind::Bonds, ObjectKind::BoxEdges,
                 ObjectKind::BoxCorners, ObjectKind::Lines, ObjectKind::PolyhedronEdges,
                 ObjectKind::PolyhedronVertices, ObjectKind::VectorShafts, ObjectKind::VectorHeads>();

} // namespace Tolmerand::Vulkan
