// The geometric second stage of bond determination: drops a metal's bond that lies behind a
// closer, more electronegative partner of another element, and hydrogen bonds without a proper
// acceptor, without a donor, with a bad D–H···A angle or competing with a better one.
#pragma once

#include <algorithm> // std::clamp
#include <array>     // vectors
#include <cmath>     // std::acos
#include <cstddef>   // std::size_t
#include <cstdint>   // atom ids
#include <span>      // the candidate range
#include <utility>   // std::pair
#include <vector>    // the drop list

#include "chemistry/BondDetermination.h"   // BondCandidate
#include "chemistry/BondRule.h"            // electronegativityTable
#include "scene/bonds/BondType.h"          // isWeakInteraction

class Structure;

// One entry of a metal's partner list. No member initialisers: the lists of millions of entries
// are made unset and filled on the workers, and initialisers would have them written first on
// one thread.
struct MetalPartner {
    std::uint32_t atom;
    float distance;
    std::uint8_t element;
};

// The donor of one hydrogen.
struct HydrogenDonor {
    float direction[3] = {0, 0, 0};   // unit vector donor → hydrogen
    float distance = 0.0f;
    std::uint32_t donor = 0;
    float firstCosine = 2.0f;         // 2 while no hydrogen bond is accepted
};

using BondDropList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// The pairs to drop (metal first for metal drops; the candidate's order for hydrogen bonds); a
// pair may appear more than once. Reads positions, elements and the structure's thrHBondAngle
// without locks.
BondDropList filterBondCandidates(Structure& structure, std::span<const BondCandidate> candidates);

// ---- The filter's rules, which the periodic connectivity table applies the same way -----------

// The order of a metal's partners for the metal rule: the more electronegative element first,
// elements of equal electronegativity by atomic number, so that no order of the input matters.
inline bool metalPartnerRanksBefore(std::uint8_t a, std::uint8_t b)
{
    const float ea = electronegativityTable[a & 127u];
    const float eb = electronegativityTable[b & 127u];
    return ea != eb ? ea > eb : (a & 127u) < (b & 127u);
}

// The metal rule for a partner (element, distance d, vector v from the metal) listed after
// another: dropped when it is of another element, at least 5 % farther and within 45° of it.
// Every partner that lies behind any earlier one is dropped.
inline bool liesBehindMetalPartner(std::uint8_t element, float d, const std::array<float, 3>& v,
                                   std::uint8_t nearElement, float nearD, const std::array<float, 3>& nearV)
{
    if (element == nearElement || !(d >= 1.05f * nearD))
        return false;
    const float dot = nearV[0] * v[0] + nearV[1] * v[1] + nearV[2] * v[2];
    const float cosine = std::clamp(dot / (d * nearD), -1.0f, 1.0f);
    return std::acos(cosine) <= 0.7853982f;   // 45°
}

// A hydrogen-bond acceptor: group 15 to 17 and more electronegative than hydrogen (above 3.04).
bool acceptsHydrogenBonds(std::uint8_t element);

// A hydrogen's donor is the partner of its shortest bond that is no weak contact, taken from the
// pairs with exactly one hydrogen; an equal or longer stored distance is replaced.
inline bool givesHydrogenDonor(std::uint8_t z1, std::uint8_t z2, std::uint8_t type)
{
    return (z1 == 1) != (z2 == 1) && !isWeakInteraction(type);
}

// The cosine below which a hydrogen bond's angle (180° minus D–H···A) fails thrHBondAngle.
float leastHydrogenBondCosine(float thrHBondAngle);

// The angle tests of a hydrogen's bonds, taken shortest first: u is the cosine between the donor's
// direction (donor → hydrogen) and hydrogen → acceptor. False drops the bond: below the least
// cosine, or more than 15° off the hydrogen's first accepted one, which the first kept bond
// stores in firstCosine (2 until then). A hydrogen without a donor keeps no hydrogen bond.
bool keepsHydrogenBond(float u, float leastCosine, float& firstCosine);
