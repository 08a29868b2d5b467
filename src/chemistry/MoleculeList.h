// The molecules of a structure: the connected fragments of its unit-cell atoms across the cell
// boundaries, found through the periodic connectivity table, with formula, mass and
// dimensionality; and the per-element counts of an atom list. Guards only its own data.
#pragma once

#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <string>         // formulas
#include <vector>         // molecule records

#include "ecs/Entity.h"   // entt::entity

class Structure;

// One member of a fragment: a unit-cell atom and the cell, relative to the fragment's first atom,
// in which this image of it belongs to the fragment.
struct MoleculeAtom {
    std::uint32_t atom = 0;
    std::int8_t shift[3] = {0, 0, 0};
};

struct MoleculeRecord {
    std::vector<MoleculeAtom> atoms;   // traversal order; the first has shift (0, 0, 0)
    std::string formula;               // Hill order, parts joined by " "
    double mass = 0.0;                 // occupancy-weighted, implicit hydrogens left out
    std::int32_t dimensionality = 0;   // 0 molecule, 1 chain, 2 layer, 3 framework
};

class MoleculeList {
public:
    explicit MoleculeList(Structure* owner) : owner(owner) {}
    MoleculeList(const MoleculeList&) = delete;
    MoleculeList& operator=(const MoleculeList&) = delete;

    // Rebuilds molecules from the owner's current connectivity table and unit-cell atoms, under
    // the mutex. Callers run buildPeriodicConnectivity first, on the same thread; it reads the
    // table and the atoms without their locks.
    void detectMolecules();

    Structure* const owner;
    std::mutex mutex;                        // held for a whole rebuild
    std::vector<MoleculeRecord> molecules;   // by mass, largest first (equal masses: no order)
};

struct ElementCount {
    std::uint8_t element = 0;
    std::uint64_t count = 0;
};

// Per-element counts of the atoms, attached hydrogens added to hydrogen; elements 1 to 117 in
// ascending order, zero counts left out. No lock: the caller owns the structure.
std::vector<ElementCount> countElements(const std::vector<std::uint32_t>& atoms, Structure& structure);
