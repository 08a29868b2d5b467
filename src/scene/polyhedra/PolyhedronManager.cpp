/*
 * Creates polyhedra as entities of the owning structure and gives each the components that mark
 * its kind and its starting look.
 */
#include "scene/polyhedra/PolyhedronManager.h"

#include <mutex>

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/Structure.h"

bool PolyhedronManager::isPolyhedron(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::PolyhedronComponent>(entity);
}

PolyhedronEntity PolyhedronManager::createPolyhedron()
{
    const entt::entity entity = owner->createEntity();
    // A single exclusive hold spans the emplaces, so a reader under the shared lock sees none or
    // all of them. It also guards the counter, which starts at 0, making the first name
    // "Polyhedron 1".
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::PolyhedronComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    registry.emplace<Scene::TagComponent>(entity, fmt::format("Polyhedron {:d}", ++counter));
    registry.emplace<Scene::FlatShadingComponent>(entity);
    registry.emplace<Scene::ColorComponent>(entity, ColorRgba{1.0f, 1.0f, 1.0f, 1.0f});
    registry.emplace<Scene::CoordinateComponent>(entity);
    return PolyhedronEntity(owner, entity);
}
