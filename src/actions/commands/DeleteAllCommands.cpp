/*
 * Takes a snapshot of an entity list, narrows it to weak interactions where asked, and hands it to
 * one shared helper that marks the entities and requests a redraw. Each step takes and releases
 * its own lock, so an entity in the snapshot may be gone by the next step.
 */
#include "actions/commands/DeleteAllCommands.h"

#include "scene/bonds/BondComponents.h" // Scene::BondTypeComponent
#include "scene/Structure.h"          // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/bonds/BondType.h"       // isWeakInteraction

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace {

void markForDeletion(Structure& structure, const EntityLists::List& entities)
{
    {
        std::lock_guard deletion(structure.deletion.deletionMutex);
        structure.deletion.deleteEntityTree(entities);
    }
    std::unique_lock hold(structure.lock);
    getSceneContext(structure).redrawRequested = 1;
}

} // namespace

void deleteAllOf(Structure& structure, const EntityLists::List EntityLists::*list)
{
    markForDeletion(structure, structure.entityLists.copyOf(list));
}

void deleteAllWeakInteractions(Structure& structure)
{
    EntityLists::List bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    {
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        // A bond that is no longer valid or has no type component is dropped too, so just
        // confirmed weak interactions reach the marking.
        std::erase_if(bonds, [&registry](entt::entity bond) {
            const auto* type = registry.valid(bond) ? registry.try_get<Scene::BondTypeComponent>(bond) : nullptr;
            return type == nullptr || !isWeakInteraction(type->type);
        });
    }
    markForDeletion(structure, bonds);
}
