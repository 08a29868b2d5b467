// The kind manager of lights: creates them with the default record, numbers their names with a
// counter that only grows, and recognises the kind.
#pragma once

#include <cstdint>                // the counter

#include "ecs/Entity.h"           // entt::entity
#include "scene/lights/LightEntity.h" // LightEntity

class Structure;

class LightManager {
public:
    explicit LightManager(Structure* owner) : owner(owner) {}
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // A light "Light {:d}" after the incremented counter, with the default record and none of the
    // renderable, visible, selectable or lighting flags. The caller holds no structure lock.
    LightEntity createLight();
    // The two default lights, only when the structure has no light yet.
    static void createDefaultLights(Structure& structure);
    bool isLight(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;
};
