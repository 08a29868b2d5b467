// The periodic connectivity table of a structure: every contact below 5 Å between unit-cell
// atoms or between an atom and its own periodic image, with the partner's cell shift and the
// bond type that the element-pair rule and the bond candidate filter's rules give it, as the
// scene's bond determination gives the same pair. Guards only its own data.
#pragma once

#include <cstddef>        // std::size_t
#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <unordered_map>  // periodicBondsByAtom
#include <vector>         // records

#include "ecs/Entity.h"   // entt::entity

class Structure;
namespace Scene { struct BondDeterminationSettings; }

// One contact, 16 bytes. Invariants of a built table: atom <= partner; an own-image record has a
// non-zero shift; records ordered by atom, for one atom its own images first, then its partners
// in ascending id order.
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
    mutable std::mutex mutex;   // guards records; taken before the structure mutex
    std::vector<PeriodicBondRecord> records;
};

// The most unit-cell atoms for which the table is built.
inline constexpr std::size_t kMaxPeriodicConnectivityAtoms = 100000;

// Rebuilds the table from the owner's unit-cell atoms under the table's mutex, held throughout.
// Empty when the structure has no valid periodic cell, no unit-cell atom or more than
// kMaxPeriodicConnectivityAtoms. Reads atoms without the structure lock: the caller owns the
// structure for the time.
void buildPeriodicConnectivity(PeriodicConnectivity& table, const Scene::BondDeterminationSettings& settings);

// Under the table's mutex: every record that contains the atom, in table order. A record in which
// the atom is the partner comes back with its shift negated (atom and partner fields unchanged),
// so that every shift is the other atom's image as seen from the given atom. Empty for the null id.
std::vector<PeriodicBondRecord> periodicBondsOfAtom(PeriodicConnectivity& table, entt::entity atom);
// The same for every atom in one pass over the table (under its mutex), keyed by the atom's id:
// for callers that visit many atoms.
std::unordered_map<std::uint32_t, std::vector<PeriodicBondRecord>> periodicBondsByAtom(PeriodicConnectivity& table);
