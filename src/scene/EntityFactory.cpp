/*
 * Creates entities and tests ids against the structure's registry. Both creating methods change
 * the registry and mark the structure modified under the exclusive lock, then release it before
 * raising the ResortLevel, which locks the structure mutex.
 */
#include "scene/EntityFactory.h"

#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"

entt::entity EntityFactory::createEntity()
{
    entt::entity entity;
    {
        std::unique_lock hold(owner->lock);
        entity = owner->registry.create();
        setStructureModified(*owner, true);
    }
    owner->entityLists.raiseResortLevel(ResortLevel::ResortPools);
    return entity;
}

void EntityFactory::createEntities(entt::entity* out, std::size_t count, unsigned threads)
{
    // An empty request leaves the modified mark and the ResortLevel as they were.
    if (count == 0)
        return;
    {
        std::unique_lock hold(owner->lock);
        owner->registry.reserve(owner->registry.storage<entt::entity>().size() + count);   // one growth, not many
        owner->registry.create(out, count, threads);
        setStructureModified(*owner, true);
    }
    owner->entityLists.raiseResortLevel(ResortLevel::ResortPools);
}

bool EntityFactory::isValidEntity(entt::entity entity) const
{
    if (entity == entt::null)
        return false;
    std::shared_lock hold(owner->lock);
    return owner->registry.valid(entity);
}
