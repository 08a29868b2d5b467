// The kind manager of atoms: creation of the three atom kinds, cloning between kinds, kind tests.
#pragma once

#include <array>              // positions
#include <cstdint>            // the counter
#include <string>             // names

#include "ecs/Entity.h"       // entt::entity
#include "scene/AtomEntity.h" // AtomEntity
#include "scene/AtomKind.h"   // AtomKind

class Structure;

class AtomManager {
public:
    explicit AtomManager(Structure* owner) : owner(owner) {}
    AtomManager(const AtomManager&) = delete;
    AtomManager& operator=(const AtomManager&) = delete;

    // A new atom of the element at the position (Cartesian and fractional alike), with its colour,
    // radius and mass from the document services. The caller holds no structure lock.
    AtomEntity createAtom(std::uint8_t element, const std::array<double, 3>& position, const std::string& name,
                          AtomKind kind);
    // A new atom of the given kind copying the source atom's data components (not its flags, cell
    // shift, links or update requests); a null handle when the source is no atom of any kind.
    AtomEntity cloneAtom(entt::entity source, AtomKind kind);

    bool isAtom(entt::entity entity) const;                 // scene atom
    bool isAsymmetricUnitAtom(entt::entity entity) const;
    bool isUnitCellAtom(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // the last atom id handed out by createAtom
};
