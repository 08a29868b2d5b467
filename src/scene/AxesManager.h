// The kind manager of reference axes: knows its structure, numbers default names with a counter that
// only grows, and recognises the kind.
#pragma once

#include <cstdint>        // the counter

#include "ecs/Entity.h"   // entt::entity

class Structure;

class AxesManager {
public:
    explicit AxesManager(Structure* owner) : owner(owner) {}
    AxesManager(const AxesManager&) = delete;
    AxesManager& operator=(const AxesManager&) = delete;

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::AxesComponent. Takes the structure lock shared for each of the two tests.
    bool isAxes(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
