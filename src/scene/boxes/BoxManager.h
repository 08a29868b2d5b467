// The kind manager of boxes: creates them with their defaults, numbers unnamed ones with a
// counter that only grows, and recognises the kind.
#pragma once

#include <cstdint>                // the counter
#include <string_view>            // names

#include "ecs/Entity.h"           // entt::entity
#include "scene/boxes/BoxEntity.h" // BoxEntity

class Structure;

class BoxManager {
public:
    explicit BoxManager(Structure* owner) : owner(owner) {}
    BoxManager(const BoxManager&) = delete;
    BoxManager& operator=(const BoxManager&) = delete;

    // A unit box at the origin in lattice coordinates, named by the argument or, when it is empty,
    // "Box {:d}" (the counter grows only then). No colour or radius of its own: the structure's
    // defaults apply. The caller holds no structure lock.
    BoxEntity createBox(std::string_view name = {});
    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::BoxComponent. Takes the structure lock shared for each of the two tests.
    bool isBox(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter of unnamed boxes
};
