// The two code tables of Diamond files: Diamond space-group codes (number × 100 + Diamond's setting
// index) mapped to the program's SpaceGroupCode, and the lattice centring that a Diamond code
// implies, which picks one of several settings that share the file's operations.
#pragma once

#include <cstdint>  // codes
#include <span>     // the table

struct DiamondCodePair {
    std::uint16_t diamondCode = 0;
    std::uint16_t value = 0;
};

// The 535 pairs {Diamond code, SpaceGroupCode}, sorted by Diamond code.
std::span<const DiamondCodePair> diamondSpaceGroupCodes();

// The program's code for a Diamond code; false when the table lacks it.
bool findDiamondSpaceGroupCode(std::uint32_t diamondCode, std::uint16_t& code);

// Diamond's centring code of a Diamond space-group code: 1 P, 2 F, 3 A, 4 B, 5 C, 6 I, 7 R, 8 the
// hexagonal triple cell; 0 when it is not known.
std::uint8_t diamondCentringHint(std::uint32_t diamondCode);

// The program's LatticeCentring value of a Diamond centring code 1 … 8; 0 (no hint) otherwise.
std::uint8_t latticeCentringOfDiamondCentring(std::uint8_t diamondCentring);
