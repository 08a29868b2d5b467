// The element-pair bond rule, the one function that decides every pair the system bonds by itself:
// whether two atoms are bonded and with which BondType (1 single, 10 hydrogen bond, 12 dative,
// 14 metallophilic), with the per-element tables it, the bond naming, filters and hybridization read.
#pragma once

#include <array>    // the tables
#include <cstdint>  // element bytes

#include "scene/bonds/BondType.h"  // BondType

namespace Scene { struct BondDeterminationSettings; }

// One row of the element bond table.
struct ElementBondRow {
    float covalentRadius = 0.0f;   // Å
    std::uint8_t isHydrogen = 0;
    std::uint8_t isMetal = 0;
    std::uint8_t group = 0;        // IUPAC 1 to 18; lanthanides and actinides 3; 0 none
};

// 128 rows indexed by the element byte masked to 7 bits.
extern const std::array<ElementBondRow, 128> elementBondTable;
// Electronegativities, 0 for element 0 and 119 to 127.
extern const std::array<float, 128> electronegativityTable;
// R0 (Å) of the Brese–O'Keeffe estimate for each element pair, [Z1][Z2]; 0 means no parameter.
using BondValenceR0Table = std::array<std::array<float, 128>, 128>;
extern const BondValenceR0Table& bondValenceR0Table;

inline constexpr int kNoBond = -1;

// The rule's answer for a type, and the byte a bond record stores for an answer (BondType::None
// for kNoBond).
constexpr int ruleType(BondType type) { return static_cast<int>(type); }
constexpr std::uint8_t storedRuleType(int type)
{
    return type == kNoBond ? storedBondType(BondType::None) : static_cast<std::uint8_t>(type);
}

// What the rule knows of a pair beyond its elements and distance. Both bonding paths (the scene
// search and the periodic connectivity) gather it the same way and ask the same rule.
struct BondPairContext {
    bool alternatives = false;   // the atoms are alternative components of one disorder assembly
    bool cation = false;         // either atom is a cation (a metal bonded to an anion)
};

// The rule for two atoms at distance d (Å): 1, 10, 12, 14, or kNoBond. The distance window of
// the settings is the caller's. Atoms of element 0 and alternative disorder components are never
// bonded; two metals of one element of groups 4 to 9 are bonded by the covalent test unless
// either is a cation, so a metal keeps its metal–metal bonds while the cations of an oxide
// (rutile's Ti–Ti at 2.96 Å) get none. Pure: no state, no locks.
int bondTypeForPair(std::uint8_t z1, std::uint8_t z2, const Scene::BondDeterminationSettings& settings, float d,
                    BondPairContext context = {});

// Whether the rule's answer for two elements can change with BondPairContext::cation: the callers
// type every pair without it first and ask again only for these pairs once the cations are known.
inline bool dependsOnCations(std::uint8_t z1, std::uint8_t z2)
{
    const unsigned e = z1 & 127u;
    if (e != (z2 & 127u))
        return false;
    const ElementBondRow& row = elementBondTable[e];
    return row.isMetal != 0 && row.group >= 4 && row.group <= 9;
}

// Whether a pair of that type makes one of its atoms a cation: a dative bond from a metal to an
// anion (a non-metal of group 15 to 17, bonded by bond valence). Answers 0 for the first atom, 1
// for the second, -1 for neither.
int cationOfPair(std::uint8_t z1, std::uint8_t z2, int type);
