/*
 * Makes a light as an entity plus marker, tag and record, and seeds a structure that has none with
 * two of them. Seeding takes the lock in turns: shared for the test, exclusively inside each
 * creation, then exclusively to write the records.
 */
#include "scene/lights/LightManager.h"

#include <fmt/format.h>

#include "scene/Components.h"
#include "scene/Structure.h"

LightEntity LightManager::createLight()
{
    const entt::entity entity = owner->createEntity();
    std::unique_lock hold(owner->lock);
    entt::registry& registry = owner->registry;
    registry.emplace<Scene::LightComponent>(entity);
    registry.emplace<Scene::TagComponent>(entity, fmt::format("Light {:d}", ++counter));
    registry.emplace<Scene::LightDataComponent>(entity);
    return LightEntity(owner, entity);
}

void LightManager::createDefaultLights(Structure& structure)
{
    {
        // The braces end the shared hold before createLight takes the same lock exclusively;
        // keeping it would deadlock. A missing storage and an empty one both count as no lights.
        std::shared_lock test(structure.lock);
        const auto* lights = structure.registry.find_storage<Scene::LightComponent>();
        if (lights != nullptr && !lights->empty())
            return;
    }
    const LightEntity first = structure.lightManager.createLight();
    const LightEntity second = structure.lightManager.createLight();
    std::unique_lock hold(structure.lock);
    // Replaces the whole default record, found by entity under the new hold.
    auto& a = structure.registry.get<Scene::LightDataComponent>(first.entity);
    a = Scene::LightDataComponent{1, 1.0f, {1000.0f, 1000.0f, 1000.0f}, {1.0f, 1.0f, 1.0f}, 0.5f, 0.5f, 1.5f, 96.0f};
    auto& b = structure.registry.get<Scene::LightDataComponent>(second.entity);
    b = Scene::LightDataComponent{1, 0.5f, {-1000.0f, -1000.0f, -500.0f}, {0.8f, 0.9f, 1.0f}, 0.0f, 0.5f, 0.5f, 64.0f};
}

bool LightManager::isLight(entt::entity entity) const
{
    return owner->isEntityOfKind<Scene::LightComponent>(entity);
}
