// The kind manager of labels: knows its structure, numbers default names with a counter that
// only grows, and recognises the kind.
#pragma once

#include <cstdint>        // the counter

#include "ecs/Entity.h"   // entt::entity

class Structure;

class LabelManager {
public:
    explicit LabelManager(Structure* owner) : owner(owner) {}
    LabelManager(const LabelManager&) = delete;
    LabelManager& operator=(const LabelManager&) = delete;

    // False for the null entity; otherwise whether the entity is valid and carries
    // Scene::LabelComponent. Takes the structure lock shared for each of the two tests.
    bool isLabel(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // created-counter
};
