// Bonds: the kind manager's kind test and the bonds of an atom, and the bond handle's atoms.
// Bond creation and geometry build on these.
#pragma once

#include <vector>                 // bond lists

#include "ecs/Entity.h"           // entt::entity
#include "scene/EntityHandle.h"   // EntityHandle

class Structure;

class BondEntity : public EntityHandle {
public:
    using EntityHandle::EntityHandle;
    ~BondEntity() override = default;

    // The first and the second atom of the bond; plain reads, the caller holds the structure lock.
    entt::entity getAtomA() const;
    entt::entity getAtomB() const;
};

class BondManager {
public:
    explicit BondManager(Structure* owner) : owner(owner) {}
    BondManager(const BondManager&) = delete;
    BondManager& operator=(const BondManager&) = delete;

    // The entity is valid and carries Scene::BondComponent (shared structure lock).
    bool isBond(entt::entity entity) const;
    // The bonds whose connectivity holds the atom as first or second atom, walking the
    // connectivity storage from its last packed entry to its first, under the shared structure
    // lock; empty for the null entity or an entity that is not a scene atom.
    std::vector<entt::entity> bondsOfAtom(entt::entity atom) const;

    Structure* const owner;
};
