// The kind manager of atoms: creation of the three atom kinds, cloning between kinds, kind tests.
#pragma once

#include <array>              // positions
#include <cstdint>            // the counter
#include <span>               // bulk placements
#include <string>             // names
#include <vector>             // bulk results

#include "ecs/Entity.h"       // entt::entity
#include "scene/atoms/AtomEntity.h" // AtomEntity
#include "scene/atoms/AtomKind.h" // AtomKind

class Structure;

// One copy of a bulk clone: the atom to copy and where the copy goes.
struct AtomPlacement {
    entt::entity source = entt::null;
    std::array<double, 3> fractional{};   // stored with its cell tuple
    std::array<double, 3> cartesian{};    // Å
};

class AtomManager {
public:
    explicit AtomManager(Structure* owner) : owner(owner) {}
    AtomManager(const AtomManager&) = delete;
    AtomManager& operator=(const AtomManager&) = delete;

    // A new atom of the element at the position (Cartesian and fractional alike), with its colour,
    // radius and mass from the document services. The caller holds no structure lock.
    AtomEntity createAtom(std::uint8_t element, const std::array<double, 3>& position, const std::string& name,
                          AtomKind kind);
    // createAtom for a batch under one exclusive hold of the structure lock: atom n of element
    // elements[n] at positions[n] (both spans of one length), unnamed, with the ids, atom ids,
    // components and storage order as many createAtom calls in a row would give. Colour, radius
    // and mass are asked of the services once per element. out (cleared first) receives the
    // entities in order. The caller holds no structure lock. Cost: linear, spread over threads.
    void createAtoms(std::span<const std::uint8_t> elements, std::span<const std::array<double, 3>> positions,
                     AtomKind kind, std::vector<entt::entity>& out);
    // A new atom of the given kind copying the source atom's data components (not its flags, cell
    // shift, links or update requests); a null handle when the source is no atom of any kind.
    AtomEntity cloneAtom(entt::entity source, AtomKind kind);
    // cloneAtom for a batch under one exclusive hold of the structure lock: each placement's
    // source is copied as an atom of the kind, which then gets the placement's fractional position
    // (with its cell tuple) and Cartesian position and an updated model matrix. The structure is
    // marked modified and the ResortLevel raised once. out (cleared first) receives one entity per
    // placement, in order; null where the source is no live atom. The caller holds no structure
    // lock. Cost: linear in the batch; the lock is taken once, not per atom.
    void cloneAtomsPlaced(std::span<const AtomPlacement> placements, AtomKind kind, std::vector<entt::entity>& out);

    bool isAtom(entt::entity entity) const;                 // scene atom
    bool isAsymmetricUnitAtom(entt::entity entity) const;
    bool isUnitCellAtom(entt::entity entity) const;

    Structure* const owner;
    std::uint32_t counter = 0;   // the last atom id handed out by createAtom
};
