// The frame shared by every gathering body: empty the output, give up when the structure is
// gone, then visit input[begin, end) in order under one shared hold of the structure lock.
#pragma once

#include <algorithm>     // std::min
#include <cstdint>       // uint32_t
#include <memory>        // std::weak_ptr
#include <shared_mutex>  // std::shared_lock
#include <vector>        // std::vector

#include "ecs/Entity.h"             // entt::entity
#include "render/InstanceRecord.h"  // InstanceRecord
#include "render/ParallelGather.h"  // runInParallel
#include "scene/EntityLists.h"      // EntityLists (derived lists)
#include "scene/Structure.h"        // Structure
#include "scene/StructureContexts.h"   // getSceneContext (visibility switches)
#include "settings/RendererSettings.h" // rendererSettings, RendererFeature

namespace Tolmerand::Vulkan {

// Output is a record vector or a RecordSink. visit(structure, entity, id) appends the entity's records to output. The lock is taken once:
// the structure lock is not recursive, so visitors use only no-lock reads.
template<typename Output, typename Visit>
bool runGatherBody(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                   Output& output, std::size_t begin, std::size_t end,
                   std::size_t recordsPerEntity, Visit&& visit)
{
    output.clear();
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return false;
    end = std::min(end, input.size());
    if (begin >= end)
        return true;
    output.reserve((end - begin) * recordsPerEntity);
    std::shared_lock hold(structure->lock);
    for (std::size_t i = begin; i < end; ++i)
        visit(*structure, static_cast<entt::entity>(input[i]), input[i]);
    return true;
}

// The input selection shared by every kind: empty when the structure is gone, or for the
// transparent node while the transparency store is off; otherwise the kind's visible list copied
// under the structure mutex and filtered (order kept) by keep(structure, entity, storeOn,
// hydrogenHidden) under shared holds of the structure lock (chunks of a large list run in
// parallel, so keep must only read).
template<typename Keep>
std::vector<std::uint32_t> runInputSelection(const std::weak_ptr<Structure>& weak, bool opaque,
                                             const EntityLists::List EntityLists::*list, Keep&& keep)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return {};
    const bool store = rendererSettings().hasFeature(RendererFeature::AlphaBuffer);
    if (!opaque && !store)
        return {};
    const EntityLists::List entities = structure->entityLists.copyOf(list);
    bool hydrogenHidden = false;
    {
        std::shared_lock hold(structure->lock);
        hydrogenHidden = (getSceneContext(*structure).visibility &
                          static_cast<std::uint32_t>(Scene::VisibilityBit::HydrogenAtoms)) == 0;
    }
    // Large lists are filtered in chunks over the pool (keep only reads the registry); each
    // chunk holds the shared lock on its own thread.
    std::vector<std::uint32_t> ids;
    runInParallel<std::uint32_t>(entities.size(), ids, [&](std::size_t, std::size_t begin, std::size_t end, std::vector<std::uint32_t>& out) {
        out.clear();
        out.reserve(end - begin);
        std::shared_lock hold(structure->lock);
        for (std::size_t i = begin; i < end; ++i)
            if (keep(*structure, entities[i], store, hydrogenHidden))
                out.push_back(static_cast<std::uint32_t>(entities[i]));
        return true;
    });
    return ids;
}

} // namespace Tolmerand::Vulkan
