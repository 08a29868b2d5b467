/*
 * Answers whether an entity is a vector by asking the structure.
 */
#include "scene/VectorManager.h"

#include "scene/Components.h"
#include "scene/Structure.h"

bool VectorManager::isVector(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::VectorComponent>(entity);
}
