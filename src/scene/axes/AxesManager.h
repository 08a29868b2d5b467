// The kind manager of reference axes: creates them with their defaults, numbers their names with a
// counter that only grows, and recognises the kind.
#pragma once

#include <cstdint>              // the counter

#include "ecs/Entity.h"         // entt::entity
#include "scene/axes/AxesEntity.h" // AxesEntity

class Structure;

class AxesManager {
public:
    explicit AxesManager(Structure* owner) : owner(owner) {}
    AxesManager(const AxesManager&) = delete;
    AxesManager& operator=(const AxesManager&) = delete;

    // "Reference Axes {:d}" after the incremented counter, Cartesian, all arrows on, with the
    // default colours, rotations and style. No update request. The caller holds no structure lock.
    AxesEntity createReferenceAxes();

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::AxesComponent. Takes the structure lock shared for each of the two tests.
    bool isAxes(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
