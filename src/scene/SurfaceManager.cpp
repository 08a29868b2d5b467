/*
 * Answers whether an entity is a surface by asking the structure.
 */
#include "scene/SurfaceManager.h"

#include "scene/Components.h"
#include "scene/Structure.h"

bool SurfaceManager::isSurface(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::SurfaceComponent>(entity);
}
