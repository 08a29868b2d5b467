// Building and reading the periodic connectivity table of a structure (the table itself is the
// structure's, scene/tables/PeriodicConnectivity.h): every contact below 5 Å between unit-cell
// atoms or between an atom and its own periodic image, with the partner's cell shift and the
// bond type that the element-pair rule and the bond candidate filter's rules give it, as the
// scene's bond determination gives the same pair. Guards only its own data.
#pragma once

#include <cstddef>        // std::size_t
#include <cstdint>        // atom ids
#include <string>         // overcrowdedCellMessage
#include <unordered_map>  // periodicBondsByAtom
#include <vector>         // record lists

#include "ecs/Entity.h"   // entt::entity
#include "scene/tables/PeriodicConnectivity.h"   // PeriodicConnectivity, PeriodicBondRecord

namespace Scene { struct BondDeterminationSettings; }

// The most unit-cell atoms for which the table is built.
inline constexpr std::size_t kMaxPeriodicConnectivityAtoms = 100000;
// The most contacts below 5 Å an atom keeps: real structures give up to about a hundred (diamond,
// the densest, about 90), mixed sites a few times that. An atom with more, or judged implausible
// by the bound on bonded partners (BondPartnerBound.h), keeps no record: atoms closer than bond
// lengths or a cell far too small for its atoms would otherwise give records without bound.
inline constexpr std::size_t kMaxContactsPerAtom = 512;
// The most later partners the search examines for one atom, contacts or not: the neighbourhood it
// searches holds a few hundred atoms in real structures. An atom with more keeps no record, so
// that atoms crowded just beyond 5 Å of each other cannot make the search quadratic.
inline constexpr std::size_t kMaxCandidatesPerAtom = 8192;
// More unit-cell atoms per Å³ than this (over ten times diamond's 0.18, the densest real packing)
// give the average atom twice kMaxContactsPerAtom contacts within 5 Å: the table of such a cell
// stays empty without a search.
inline constexpr double kMaxAtomsPerCubicAngstrom = 2.0;

// Rebuilds the table from the owner's unit-cell atoms under the table's mutex, held throughout.
// Empty when the structure has no valid periodic cell, no unit-cell atom or more than
// kMaxPeriodicConnectivityAtoms. The atoms over the bounds above, or judged implausible by the bound
// on bonded partners, are noted in the owner's bond manager (noteImplausibleAtoms), and so are the
// atoms that keep only their nearest bonds (noteNearestOnlyAtoms); a cell denser than
// kMaxAtomsPerCubicAngstrom is noted there too (noteOvercrowdedCell), with all its atoms. Reads
// atoms without the structure lock: the caller owns the structure for the time.
void buildPeriodicConnectivity(PeriodicConnectivity& table, const Scene::BondDeterminationSettings& settings);

// Under the table's mutex: every record that contains the atom, in table order. A record in which
// the atom is the partner comes back with its shift negated (atom and partner fields unchanged),
// so that every shift is the other atom's image as seen from the given atom. Empty for the null id.
std::vector<PeriodicBondRecord> periodicBondsOfAtom(PeriodicConnectivity& table, entt::entity atom);
// The same for every atom in one pass over the table (under its mutex), keyed by the atom's id:
// for callers that visit many atoms.
std::unordered_map<std::uint32_t, std::vector<PeriodicBondRecord>> periodicBondsByAtom(PeriodicConnectivity& table);

// The message of an import whose cell was too small for its atoms: names both and the bound.
std::string overcrowdedCellMessage(std::size_t atoms, double volume);
