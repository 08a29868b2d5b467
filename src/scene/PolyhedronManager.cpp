/*
 * Tells whether an entity is a polyhedron through the structure's shared kind test.
 */
#include "scene/PolyhedronManager.h"

#include "scene/Components.h"
#include "scene/Structure.h"

bool PolyhedronManager::isPolyhedron(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::PolyhedronComponent>(entity);
}
