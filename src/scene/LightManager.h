// Lights: the kind manager that creates them and the handle that reaches their record.
#pragma once

#include <cstdint>                  // the counter

#include "ecs/Entity.h"             // entt::entity
#include "scene/EntityHandle.h"     // EntityHandle
#include "scene/KindComponents.h"   // Scene::LightDataComponent

class Structure;

class LightEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    ~LightEntity() override = default;

    // The light's record, looked up under the shared structure lock, which is released before the
    // pointer is returned. Callers hold the lock while they use it and drop it when lights are
    // created or destroyed. Null when the entity has no record.
    Scene::LightDataComponent* getData() const;
};

class LightManager {
public:
    explicit LightManager(Structure* owner) : owner(owner) {}
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // A light "Light {:d}" with the default record. The caller holds no structure lock.
    LightEntity createLight();
    // The two default lights, only when the structure has no light yet.
    static void createDefaultLights(Structure& structure);
    bool isLight(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;
};
