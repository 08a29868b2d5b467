/*
 * Records the atom that the bond rule names as cation; pairs without one and repeats add nothing.
 */
#include "chemistry/CationMarks.h"

#include "chemistry/BondRule.h"   // cationOfPair

void CationMarks::notePair(std::uint32_t a, std::uint32_t b, std::uint8_t za, std::uint8_t zb, int type)
{
    const int cation = cationOfPair(za, zb, type);
    if (cation == 0)
        atoms_.insert(a);
    else if (cation == 1)
        atoms_.insert(b);
}
