// Boxes: the kind manager that creates and recognises them and their handle.
#pragma once

#include <cstdint>                // the counter
#include <string_view>            // names

#include "ecs/Entity.h"           // entt::entity
#include "scene/EntityHandle.h"   // EntityHandle

class Structure;

class BoxEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    ~BoxEntity() override = default;
};

class BoxManager {
public:
    explicit BoxManager(Structure* owner) : owner(owner) {}
    BoxManager(const BoxManager&) = delete;
    BoxManager& operator=(const BoxManager&) = delete;

    // A unit box at the origin in lattice coordinates, named by the argument or, when it is empty,
    // "Box {:d}" (the counter grows only then). The caller holds no structure lock.
    BoxEntity createBox(std::string_view name = {});
    bool isBox(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;
};
