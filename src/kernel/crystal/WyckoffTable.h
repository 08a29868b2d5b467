// Wyckoff positions (International Tables, Volume A) of the 527 settings that have them, as
// constant data: one entry per coordinate triplet, centring copies included.
#pragma once

#include <cstdint>  // multiplicity
#include <span>     // wyckoffPositionsView
#include <vector>   // wyckoffPositions

#include "kernel/crystal/SpaceGroupTable.h"  // SpaceGroupCode

// One coordinate triplet of one Wyckoff position: M·(x, y, z) + t with M column by column
// (row r, column c at map[3c + r]) followed by t.
struct WyckoffPositionEntry {
    double map[12] = {};
    std::uint8_t multiplicity = 0;
    char letter = 0;            // "A" stands for α (number 47)
    char label[4] = {};         // "4e", "192i"; not terminated when all four are used
    char siteSymmetry[10] = {}; // oriented to the setting's axes, "-" for the bar; NUL-terminated
};

// The setting's entries in table order: the general position first, then by descending letter;
// each position contributes as many triplets as its multiplicity. Empty for a code without data.
std::vector<WyckoffPositionEntry> wyckoffPositions(SpaceGroupCode code);

// The same entries as a view of the constant table, without copying.
std::span<const WyckoffPositionEntry> wyckoffPositionsView(SpaceGroupCode code);
