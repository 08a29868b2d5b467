// The geometric second stage of bond determination: drops a metal's bond that lies behind a
// closer, more electronegative partner of another element, and hydrogen bonds without a proper
// acceptor, without a donor, with a bad D–H···A angle or competing with a better one.
#pragma once

#include <cstddef>   // std::size_t
#include <cstdint>   // atom ids
#include <span>      // the candidate range
#include <utility>   // std::pair
#include <vector>    // the drop list

#include "chemistry/BondDetermination.h"   // BondCandidate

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
