// Gathering of bonds into cylinder records: dashes for fragmented bonds, half cylinders where the
// two ends differ in colour, and parallel lines for double and triple bonds.
#pragma once

#include <cstddef>  // std::size_t
#include <cstdint>  // uint32_t
#include <memory>   // std::weak_ptr
#include <vector>   // std::vector

#include "ecs/Entity.h"             // entt::entity
#include "render/gather/InstanceRecord.h"  // InstanceRecord, RecordSink

class Structure;

namespace Tolmerand::Vulkan {

// A multiple-bond plane computed by a gathering run, to be stored on the GUI thread.
struct PendingBondPlane {
    entt::entity bond = entt::null;
    float normal[3] = {0, 0, 1};
};

// The visible bonds the node is to draw: bonds to hydrogen removed while hydrogen atoms are
// hidden, then the pass test BondEntity::isOpaque. Empty when the structure is gone. Built in
// `storage` (its contents dropped, its capacity kept).
std::vector<std::uint32_t> selectBonds(const std::weak_ptr<Structure>& structure, bool opaque,
        std::vector<std::uint32_t> storage = {});

// Replaces `output` by the records of input[begin, end). Planes of multiple bonds that have none
// stored are computed, used, and appended to `planes`: a pool thread must not write the registry
// while others read it, so the caller stores them later with applyBondPlanes. False when the
// structure is gone.
bool gatherBonds(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output, std::vector<PendingBondPlane>& planes,
                 std::size_t begin = 0, std::size_t end = SIZE_MAX);
// The same into a sink (a chunk of a split run).
bool gatherBonds(const std::weak_ptr<Structure>& structure, const std::vector<std::uint32_t>& input,
                 RecordSink& output, std::vector<PendingBondPlane>& planes, std::size_t begin, std::size_t end);

// Stores the planes as Scene::BondPlaneComponent (emplace or replace) under the exclusive
// structure lock, skipping bonds that are gone. GUI thread; the caller holds no structure lock.
void applyBondPlanes(Structure& structure, const std::vector<PendingBondPlane>& planes);

} // namespace Tolmerand::Vulkan
