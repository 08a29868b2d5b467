// The kind manager of labels: creates them with their defaults, numbers their names with a
// counter that only grows, and recognises the kind.
#pragma once

#include <cstdint>               // the counter, the type

#include "ecs/Entity.h"          // entt::entity
#include "scene/labels/LabelEntity.h" // LabelEntity

class Structure;

class LabelManager {
public:
    explicit LabelManager(Structure* owner) : owner(owner) {}
    LabelManager(const LabelManager&) = delete;
    LabelManager& operator=(const LabelManager&) = delete;

    // "Label {:d}" after the incremented counter, showing its name as text, black, at (0.5, 0.5, 0)
    // in "Roboto Bold"; the type (0 on-screen, 1 in-structure, 2 on top) is stored as given. The
    // caller holds no structure lock.
    LabelEntity createLabel(std::int32_t type);

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::LabelComponent. Takes the structure lock shared for each of the two tests.
    bool isLabel(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
