// The kind manager of surfaces: creates them empty, numbers their names with a counter that only
// grows, and recognises the kind.
#pragma once

#include <cstdint>                 // the counter

#include "ecs/Entity.h"            // entt::entity
#include "scene/surfaces/SurfaceEntity.h" // SurfaceEntity

class Structure;

class SurfaceManager {
public:
    explicit SurfaceManager(Structure* owner) : owner(owner) {}
    SurfaceManager(const SurfaceManager&) = delete;
    SurfaceManager& operator=(const SurfaceManager&) = delete;

    // "Surface {:d}" after the incremented counter: an empty grid of size (0, 0, 0) with unit step
    // vectors at the origin and an identity model matrix, no style of its own. The caller holds
    // no structure lock; it then sets size, vectors, origin and data and calls
    // SurfaceEntity::updateMinMax and SurfaceEntity::updateModelMatrix.
    SurfaceEntity createSurface();

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::SurfaceComponent. Takes the structure lock shared for each of the two tests.
    bool isSurface(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
