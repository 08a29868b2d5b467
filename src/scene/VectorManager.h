// The kind manager of vectors: knows its structure, numbers default names with a counter that
// only grows, and recognises the kind.
#pragma once

#include <cstdint>        // the counter

#include "ecs/Entity.h"   // entt::entity

class Structure;

class VectorManager {
public:
    explicit VectorManager(Structure* owner) : owner(owner) {}
    VectorManager(const VectorManager&) = delete;
    VectorManager& operator=(const VectorManager&) = delete;

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::VectorComponent. Takes the structure lock shared for each of the two tests.
    bool isVector(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
