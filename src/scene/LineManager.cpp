/*
 * Tells lines from other entities by their kind component.
 */
#include "scene/LineManager.h"

#include "scene/Components.h"
#include "scene/Structure.h"

bool LineManager::isLine(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::LineComponent>(entity);
}
