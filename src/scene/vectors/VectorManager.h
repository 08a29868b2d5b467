// The kind manager of vectors: creates them from an origin and a direction, numbers their names
// with a counter that only grows, and recognises the kind.
#pragma once

#include <array>                  // origin and direction
#include <cstdint>                // the counter

#include "ecs/Entity.h"           // entt::entity
#include "scene/vectors/VectorEntity.h" // VectorEntity

class Structure;

class VectorManager {
public:
    explicit VectorManager(Structure* owner) : owner(owner) {}
    VectorManager(const VectorManager&) = delete;
    VectorManager& operator=(const VectorManager&) = delete;

    // "Vector {:d}" after the incremented counter at the origin (Cartesian, Å) along the direction
    // (kept with its magnitude; the length is its norm), oriented by its rotation, with no style
    // of its own. The caller holds no structure lock.
    VectorEntity createVector(const std::array<double, 3>& origin, const std::array<double, 3>& direction);

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::VectorComponent. Takes the structure lock shared for each of the two tests.
    bool isVector(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
