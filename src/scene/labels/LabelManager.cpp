/*
 * Builds a label in two stages: the owning structure makes a bare entity, then one exclusive hold
 * of its lock adds the marker, tag, type, colour, position and text components, so a reader under
 * the shared lock finds the set either absent or complete.
 */
#include "scene/labels/LabelManager.h"

#include <mutex>   // std::unique_lock

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

LabelEntity LabelManager::createLabel(std::int32_t type)
{
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::LabelComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    std::string name = fmt::format("Label {:d}", ++counter);
    registry.emplace<Scene::TagComponent>(entity, name);
    registry.emplace<Scene::UnionStyleComponent>(entity, type);
    registry.emplace<Scene::ColorComponent>(entity, ColorRgba{0.0f, 0.0f, 0.0f, 1.0f});
    registry.emplace<Scene::CoordinateComponent>(entity, 0.5, 0.5, 0.0);
    Scene::LabelDataComponent data;
    // The tag above was built from name as an lvalue, so the string can be moved into the text
    // now; moving it earlier would leave the tag with a moved-from name.
    data.text = std::move(name);
    registry.emplace<Scene::LabelDataComponent>(entity, std::move(data));
    return LabelEntity(owner, entity);
}

bool LabelManager::isLabel(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::LabelComponent>(entity);
}
