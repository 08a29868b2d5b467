// The kind manager of surfaces: knows its structure, numbers default names with a counter that
// only grows, and recognises the kind.
#pragma once

#include <cstdint>        // the counter

#include "ecs/Entity.h"   // entt::entity

class Structure;

class SurfaceManager {
public:
    explicit SurfaceManager(Structure* owner) : owner(owner) {}
    SurfaceManager(const SurfaceManager&) = delete;
    SurfaceManager& operator=(const SurfaceManager&) = delete;

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::SurfaceComponent. Takes the structure lock shared for each of the two tests.
    bool isSurface(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
