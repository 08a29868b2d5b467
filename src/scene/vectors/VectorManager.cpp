/*
 * Builds a vector as a registry entity in two steps: first its components, most without values,
 * then setDirection, which fills the geometry from the given direction. Recognition later rests on
 * Scene::VectorComponent.
 */
#include "scene/vectors/VectorManager.h"

#include <mutex>   // std::unique_lock

#include <fmt/format.h>

#include "scene/bonds/BondComponents.h" // Scene::RotationMatrixComponent
#include "scene/Components.h"
#include "scene/Structure.h"

VectorEntity VectorManager::createVector(const std::array<double, 3>& origin, const std::array<double, 3>& direction)
{
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::VectorComponent>(entity);
    registry.emplace<Scene::RenderableComponent>(entity);
    registry.emplace<Scene::VisibleComponent>(entity);
    registry.emplace<Scene::SelectableComponent>(entity);
    registry.emplace<Scene::EnableLightingComponent>(entity);
    registry.emplace<Scene::CoordinateComponent>(entity, origin[0], origin[1], origin[2]);
    // These three and the rotation matrix below must exist before setDirection runs: it returns
    // without writing when one of the three is missing, and updateRotation skips a missing matrix.
    registry.emplace<Scene::DirectionComponent>(entity);
    registry.emplace<Scene::NormalizedDirectionComponent>(entity);
    registry.emplace<Scene::LengthComponent>(entity);
    registry.emplace<Scene::TagComponent>(entity, fmt::format("Vector {:d}", ++counter));
    registry.emplace<Scene::RotationMatrixComponent>(entity);
    // Direction, unit direction, length and the rotation by the one rule setDirection keeps.
    VectorEntity vector(owner, entity);
    // Runs under the exclusive lock taken above, which works because setDirection takes no lock
    // itself. The new vector is thus oriented before the lock is released.
    vector.setDirection(direction);
    return vector;
}

bool VectorManager::isVector(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::VectorComponent>(entity);
}
