/*
 * Assembles a box by creating an entity and attaching its components under the exclusive structure
 * lock, then returns a handle to it; a marker component identifies the kind later.
 */
#include "scene/boxes/BoxManager.h"

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

BoxEntity BoxManager::createBox(std::string_view name)
{
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::BoxComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    registry.emplace<Scene::UnionStyleComponent>(entity, 0);
    std::string tag;
    // The counter changes under the lock, so two unnamed boxes can't share a number. It is raised
    // before use: the first is "Box 1", and a named box leaves it unchanged.
    if (name.empty())
        tag = fmt::format("Box {:d}", ++counter);
    else
        tag = std::string(name);
    registry.emplace<Scene::TagComponent>(entity, std::move(tag));
    registry.emplace<Scene::OriginComponent>(entity);
    registry.emplace<Scene::BoxLengthComponent>(entity);
    return BoxEntity(owner, entity);
}

bool BoxManager::isBox(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::BoxComponent>(entity);
}
