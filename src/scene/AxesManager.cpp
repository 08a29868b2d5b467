/*
 * Recognises reference axes by their Scene::AxesComponent marker, through the structure's kind
 * test.
 */
#include "scene/AxesManager.h"

#include "scene/Components.h"
#include "scene/Structure.h"

bool AxesManager::isAxes(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::AxesComponent>(entity);
}
