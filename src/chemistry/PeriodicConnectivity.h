// The periodic connectivity table of a structure: every contact below 5 Å between unit-cell
// atoms or between an atom and its own periodic image. Guards only its own data.
#pragma once

#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <vector>         // records

#include "ecs/Entity.h"   // entt::entity

class Structure;

// One contact, 16 bytes. Invariants of a built table: atom <= partner; records ordered by atom.
struct PeriodicBondRecord {
    std::uint32_t atom = 0;      // entity id of the first unit-cell atom
    std::uint32_t partner = 0;   // the second; equal to atom for a contact with its own image
    float distance = 0.0f;       // Å, below 5
    std::int8_t shift[3] = {0, 0, 0};   // cell translation of the partner's image
    std::uint8_t type = 255;     // BondType; 255 no bond
};
static_assert(sizeof(PeriodicBondRecord) == 16);

class PeriodicConnectivity {
public:
    explicit PeriodicConnectivity(Structure* owner) : owner(owner) {}
    PeriodicConnectivity(const PeriodicConnectivity&) = delete;
    PeriodicConnectivity& operator=(const PeriodicConnectivity&) = delete;

    // Empties the table under its mutex.
    void clear();
    // The number of records, under the mutex.
    std::size_t size() const;

    Structure* const owner;
    mutable std::mutex mutex;   // guards records
    std::vector<PeriodicBondRecord> records;
};

// Under the table's mutex: every record that contains the atom, in table order. A record in which
// the atom is the partner comes back with its shift negated (atom and partner fields unchanged),
// so that every shift is the other atom's image as seen from the given atom. Empty for the null id.
std::vector<PeriodicBondRecord> periodicBondsOfAtom(PeriodicConnectivity& table, entt::entity atom);
