// Classification of elements by atomic number for the chemistry rules: period, IUPAC group,
// lanthanide and actinide. Every lookup masks the number to its low 7 bits; 0 and 119 to 127
// answer 0 or false.
#pragma once

#include <cstdint>                   // element bytes

#include "settings/atomic/ElementTable.h"   // elementRow: period and group columns

// 1 for H–He, 2 for Li–Ne, … 7 for Fr–Og; 0 for element 0.
inline std::uint8_t elementPeriod(std::uint8_t z) { return elementRow(z).period; }
// IUPAC group 1 to 18; La–Lu and Ac–Lr all count as group 3; 0 for element 0.
inline std::uint8_t elementGroup(std::uint8_t z) { return elementRow(z).group; }
// Ce to Lu (58–71).
inline bool isLanthanide(std::uint8_t z)
{
    const unsigned e = z & 0x7Fu;
    return e >= 58 && e <= 71;
}
// Th to Lr (90–103).
inline bool isActinide(std::uint8_t z)
{
    const unsigned e = z & 0x7Fu;
    return e >= 90 && e <= 103;
}
