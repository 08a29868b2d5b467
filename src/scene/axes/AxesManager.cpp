/*
 * Builds reference axes by creating an entity and attaching the components that make it drawable,
 * selectable and recognisable as axes. Scene::AxesComponent is the mark that isAxes later tests
 * for.
 */
#include "scene/axes/AxesManager.h"

#include <mutex>   // std::unique_lock

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

AxesEntity AxesManager::createReferenceAxes()
{
    const entt::entity entity = owner->createEntity();
    // One exclusive hold covers all the components, so another holder of the lock cannot meet
    // half-equipped axes.
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::AxesComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    // Incremented before use and under the lock, so the first name is "Reference Axes 1" and two
    // threads cannot draw the same number.
    registry.emplace<Scene::TagComponent>(entity, fmt::format("Reference Axes {:d}", ++counter));
    registry.emplace<Scene::UnionStyleComponent>(entity, 0);
    registry.emplace<Scene::AxesColorComponent>(entity);
    registry.emplace<Scene::AxesRotationsComponent>(entity);
    registry.emplace<Scene::AxesStyleComponent>(entity);
    registry.emplace<Scene::AxesTypeComponent>(entity);
    return AxesEntity(owner, entity);
}

bool AxesManager::isAxes(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::AxesComponent>(entity);
}
