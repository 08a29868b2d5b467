// The frame shared by every gathering body: empty the output, give up when the structure is
// gone, then visit input[begin, end) in order under one shared hold of the structure lock.
#pragma once

#include <algorithm>     // std::min
#include <cstdint>       // uint32_t
#include <memory>        // std::weak_ptr
#include <shared_mutex>  // std::shared_lock
#include <utility>       // std::move
#include <vector>        // std::vector

#include "ecs/Entity.h"             // entt::entity
#include "render/gather/InstanceRecord.h"  // InstanceRecord
#include "render/gather/ParallelGather.h"  // runInParallel
#include "scene/Components.h"       // Scene::DeletedComponent
#include "scene/EntityLists.h"      // EntityLists (derived lists)
#include "scene/Structure.h"        // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext (visibility switches)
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
// transparent node while the transparency store is off; otherwise the kind's visible list
// filtered (order kept) by keep(structure, entity, storeOn, hydrogenHidden), all under one
// shared hold of the structure lock taken by the calling thread (chunks of a large list run in
// parallel, so keep must only read and take no lock). The result is built in `storage`, whose
// capacity is kept: a node passing its previous selection back writes into pages it owns.
template<typename Keep>
std::vector<std::uint32_t> runInputSelection(const std::weak_ptr<Structure>& weak, bool opaque,
                                             const EntityLists::List EntityLists::*list,
                                             std::vector<std::uint32_t> storage, Keep&& keep)
{
    const std::shared_ptr<Structure> structure = weak.lock();
    const bool store = rendererSettings().hasFeature(RendererFeature::AlphaBuffer);
    if (!structure || (!opaque && !store)) {
        storage.clear();
        return storage;
    }
    // The list is read in place under this hold (no rebuild can run meanwhile) instead of being
    // copied under the structure mutex: the copies of a million-entry list by the kinds' nodes
    // queue on that mutex and fault in fresh pages, a serial start of every gathering. The
    // chunks on helper threads read under this hold too; the caller waits for all of them.
    std::shared_lock hold(structure->lock);
    const EntityLists::List& entities = structure->entityLists.*list;
    const bool hydrogenHidden = !Scene::isShown(getSceneContext(*structure), Scene::VisibilityBit::HydrogenAtoms);
    // Entities a command has just deleted stay listed until the end of the frame purges them;
    // they are not drawn meanwhile.
    const auto* deleted = structure->registry.find_storage<Scene::DeletedComponent>();
    if (deleted != nullptr && deleted->empty())
        deleted = nullptr;
    runInParallel<std::uint32_t>(entities.size(), storage, [&](std::size_t, std::size_t begin, std::size_t end, std::vector<std::uint32_t>& out) {
        out.clear();
        out.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i)
            if ((deleted == nullptr || !deleted->contains(entities[i])) && keep(*structure, entities[i], store, hydrogenHidden))
                out.push_back(static_cast<std::uint32_t>(entities[i]));
        return true;
    });
    return storage;
}

} // namespace Tolmerand::Vulkan
