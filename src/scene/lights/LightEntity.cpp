/*
 * Looks up a light's record: getData tests for a null handle before it touches the structure's
 * lock, then delegates to getDataNoLock, which repeats the test for direct callers.
 */
#include "scene/lights/LightEntity.h"

#include <shared_mutex>   // std::shared_lock

#include "scene/Structure.h"

Scene::LightDataComponent* LightEntity::getData() const
{
    if (isNull())
        return nullptr;
    std::shared_lock hold(structure->lock);
    return getDataNoLock();
}

Scene::LightDataComponent* LightEntity::getDataNoLock() const
{
    if (isNull() || !structure->registry.valid(entity))
        return nullptr;
    return structure->registry.try_get<Scene::LightDataComponent>(entity);
}
