// Creation and validity of a structure's entities (reached as Structure::createEntity and
// Structure::isValidEntity).
#pragma once

#include <cstddef>        // std::size_t

#include "ecs/Entity.h"   // entt::entity

class Structure;

class EntityFactory {
public:
    explicit EntityFactory(Structure* owner) : owner(owner) {}
    EntityFactory(const EntityFactory&) = delete;
    EntityFactory& operator=(const EntityFactory&) = delete;

    // A new entity without components (an id released by a purge is reused first, with its raised
    // version); marks the structure modified, then raises the ResortLevel to at least
    // ResortPools. Takes the structure lock exclusively, then the structure mutex: the caller
    // holds neither.
    entt::entity createEntity();
    // `count` new entities into out[0 … count), exactly the ids that as many createEntity calls
    // in a row would give, under one exclusive lock, stored by up to `threads` threads; the same
    // marks as createEntity. The caller holds neither lock.
    void createEntities(entt::entity* out, std::size_t count, unsigned threads = 1);
    // The id is not null and names a live entity (index and version). Takes the structure lock
    // shared: the caller does not hold it.
    bool isValidEntity(entt::entity entity) const;

    Structure* const owner;
};
