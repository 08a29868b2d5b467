/*
 * Keeps one camera of a structure active by moving the Scene::ActiveComponent tag between
 * entities. Lookups run under the structure's shared lock. A switch checks the target, strips the
 * tag from the cameras that carry it under the exclusive lock, then tags the new one through
 * EntityHandle once that lock is released.
 */
#include "scene/camera/CameraManager.h"

#include <mutex>          // std::unique_lock
#include <shared_mutex>   // std::shared_lock
#include <vector>         // the flags to clear

#include "scene/Components.h"   // Scene::CameraComponent, Scene::ActiveComponent
#include "scene/EntityHandle.h" // EntityHandle::setActive
#include "scene/Structure.h"    // Structure

namespace {

// Both spellings of the null entity: EnTT's own and an id whose 24 index bits are all set.
bool isNullCamera(entt::entity entity)
{
    return entity == entt::null || (entt::to_integral(entity) & 0x00ffffffu) == 0x00ffffffu;
}

}  // namespace

entt::entity CameraManager::getActiveCamera() const
{
    std::shared_lock hold(owner->lock);
    // Taken as const, so that find_storage merely looks a pool up: it answers null for a component
    // type that has no pool yet, which the test below turns into "no camera".
    const entt::registry& registry = owner->registry;
    const auto* cameras = registry.find_storage<Scene::CameraComponent>();
    const auto* active = registry.find_storage<Scene::ActiveComponent>();
    if (cameras == nullptr || active == nullptr)
        return entt::null;
    const entt::basic_sparse_set& set = *cameras;
    for (const entt::entity e : set)   // last stored first
        if (active->contains(e))
            return e;
    return entt::null;
}

bool CameraManager::isCamera(entt::entity entity) const
{
    return !isNullCamera(entity) && owner->isEntityOfKind<Scene::CameraComponent>(entity);
}

void CameraManager::activateCamera(entt::entity entity)
{
    // Checked before the exclusive lock is taken, because isCamera takes the same lock shared and
    // the lock is not recursive.
    if (!isCamera(entity))
        return;
    {
        std::unique_lock hold(owner->lock);
        entt::registry& registry = owner->registry;
        // The tagged cameras are gathered first, so that the pool being iterated is not changed
        // during the walk.
        std::vector<entt::entity> active;
        for (const entt::entity e : registry.view<const Scene::CameraComponent, const Scene::ActiveComponent>())
            active.push_back(e);
        for (const entt::entity e : active)
            registry.remove<Scene::ActiveComponent>(e);
    }
    EntityHandle(owner, entity).setActive();
}

entt::entity getActiveCamera(Structure& structure)
{
    return structure.cameraManager.getActiveCamera();
}
