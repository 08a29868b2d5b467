/*
 * Builds a surface as a registry entity from a fixed set of components and recognises it later by
 * one of them, Scene::SurfaceComponent. The handle returned refers to a grid that is still empty
 * and that the caller has to fill.
 */
#include "scene/surfaces/SurfaceManager.h"

#include <mutex>   // std::unique_lock

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"

SurfaceEntity SurfaceManager::createSurface()
{
    const entt::entity entity = owner->createEntity();
    // The components go in and the counter steps under one exclusive hold, so concurrent calls get
    // different numbers. The counter is incremented before use: a fresh manager names its first
    // surface "Surface 1".
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::SurfaceComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    registry.emplace<Scene::UnionStyleComponent>(entity, 0);
    registry.emplace<Scene::TagComponent>(entity, fmt::format("Surface {:d}", ++counter));
    registry.emplace<Scene::ModelMatrixComponent>(entity);
    registry.emplace<Scene::OriginComponent>(entity);
    registry.emplace<Scene::SpatialShiftComponent>(entity);
    registry.emplace<Scene::SurfaceGridSizeComponent>(entity);
    registry.emplace<Scene::SurfaceGridVectorsComponent>(entity);
    registry.emplace<Scene::SurfaceMinMaxValueComponent>(entity);
    registry.emplace<Scene::SurfaceVolumetricDataComponent>(entity);
    return SurfaceEntity(owner, entity);
}

bool SurfaceManager::isSurface(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::SurfaceComponent>(entity);
}
