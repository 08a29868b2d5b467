// The kind manager of polyhedra: knows its structure, numbers default names with a counter that
// only grows, and recognises the kind.
#pragma once

#include <cstdint>        // the counter

#include "ecs/Entity.h"   // entt::entity
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity

class Structure;

class PolyhedronManager {
public:
    explicit PolyhedronManager(Structure* owner) : owner(owner) {}
    PolyhedronManager(const PolyhedronManager&) = delete;
    PolyhedronManager& operator=(const PolyhedronManager&) = delete;

    // A white, opaque, flat-shaded polyhedron at the origin named "Polyhedron {:d}" after the
    // incremented counter, without hull. The caller holds no structure lock.
    PolyhedronEntity createPolyhedron();

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::PolyhedronComponent. Takes the structure lock shared for each of the two tests.
    bool isPolyhedron(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
