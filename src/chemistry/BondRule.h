// The element-pair bond rule: whether two atoms at a distance are bonded and with which
// BondType (1 single, 10 hydrogen bond, 12 dative, 14 metallophilic), with the per-element
// tables it and the bond naming, filters and hybridization read. Pure, lock-free.
#pragma once

#include <array>    // the tables
#include <cstdint>  // element bytes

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

// The rule for two atoms at distance d (Å): 1, 10, 12, 14, or kNoBond. The distance window of
// the settings is the caller's.
int bondTypeForPair(std::uint8_t z1, std::uint8_t z2, const Scene::BondDeterminationSettings& settings, float d);

// The same rule without its same-element step for metals of groups 4 to 9, as the bond search
// of bond determination applies it.
int bondTypeForCandidate(std::uint8_t z1, std::uint8_t z2, const Scene::BondDeterminationSettings& settings,
                         float d);
