#include "scene/camera/CameraEntity.h"

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/Structure.h"

Scene::CameraData* CameraEntity::data() const
{
    if (isNull())
        return nullptr;
    std::shared_lock hold(structure->lock);
    return structure->registry.try_get<Scene::CameraData>(entity);
}

bool CameraManager::isCamera(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::CameraComponent>(entity);
}

void CameraManager::activateCamera(entt::entity entity)
{
    {
        std::unique_lock hold(owner->lock);
        entt::registry& registry = owner->registry;
        std::vector<entt::entity> active;
        for (const entt::entity e : registry.view<const Scene::CameraComponent, const Scene::ActiveComponent>())
            active.push_back(e);
        for (const entt::entity e : active)
            registry.remove<Scene::ActiveComponent>(e);
    }
    if (isCamera(entity))
        EntityHandle(owner, entity).setActive();
}

void ViewManager::initView(entt::entity entity)
{
    owner->registry.emplace_or_replace<Scene::CameraComponent>(entity);
    ++counter;
    owner->registry.emplace_or_replace<Scene::TagComponent>(entity, fmt::format("View {:d}", counter));
}

CameraEntity ViewManager::createView()
{
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    initView(entity);
    owner->registry.emplace<Scene::CameraData>(entity);
    owner->registry.emplace<Scene::CameraOSDDrawingComponent>(entity);
    return CameraEntity(owner, entity);
}

void ensureActiveView(CameraEntity& camera, ViewManager& views)
{
    camera = views.createView();
    if (getActiveCamera(*views.owner) == entt::null)
        camera.setActive();
}

entt::entity getActiveCamera(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    const entt::registry& registry = structure.registry;
    const auto* cameras = registry.find_storage<Scene::CameraComponent>();
    const auto* active = registry.find_storage<Scene::ActiveComponent>();
    if (cameras == nullptr || active == nullptr)
        return entt::null;
    const entt::basic_sparse_set& set = *cameras;
    for (const entt::entity e : set)   // last stored first: the newest camera first
        if (active->contains(e))
            return e;
    return entt::null;
}
