/*
 * Tells labels from other entities by their kind component.
 */
#include "scene/LabelManager.h"

#include "scene/Components.h"
#include "scene/Structure.h"

bool LabelManager::isLabel(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::LabelComponent>(entity);
}
