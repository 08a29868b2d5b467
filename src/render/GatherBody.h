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
#include "scene/Structure.h"        // Structure

namespace Tolmerand::Vulkan {

// visit(structure, entity, id) appends the entity's records to output. The lock is taken once:
// the structure lock is not recursive, so visitors use only no-lock reads.
template<typename Visit>
bool runGatherBody(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                   std::vector<InstanceRecord>& output, std::size_t begin, std::size_t end,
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

} // namespace Tolmerand::Vulkan
