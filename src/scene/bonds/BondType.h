// Bond types. Bond components, periodic connectivity records and documents store the type as a
// byte with these values; code names them.
#pragma once

#include <cstdint>   // the stored byte

enum class BondType : std::uint8_t {
    Custom = 0,
    Single = 1,
    Double = 2,
    Triple = 3,
    Quadruple = 4,
    Quintuple = 5,
    Hydrogen = 10,
    Aromatic = 11,
    Dative = 12,
    VanDerWaals = 13,
    Metallophilic = 14,
    None = 255,
};

// The type a stored byte names (any byte converts; only the values above are named).
constexpr BondType bondType(std::uint8_t stored) { return static_cast<BondType>(stored); }
// The byte stored for a type.
constexpr std::uint8_t storedBondType(BondType type) { return static_cast<std::uint8_t>(type); }

// Hydrogen bonds, van der Waals and metallophilic contacts and "no bond": contacts that neither
// join atoms into one molecule nor count as coordinating bonds.
constexpr bool isWeakInteraction(std::uint8_t type)
{
    switch (bondType(type)) {
    case BondType::Hydrogen:
    case BondType::VanDerWaals:
    case BondType::Metallophilic:
    case BondType::None: return true;
    default: return false;
    }
}
