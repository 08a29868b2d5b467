// The built-in element table: 128 rows indexed by element number (0 the pseudo-element
// "Q", 1 … 118 hydrogen to oganesson, 119 … 127 empty rows that behave like "Q" with
// zero values). Every lookup masks the number to its low 7 bits.
#pragma once

#include "settings/Color.h"  // ColorRgba

#include <array>
#include <cstdint>
#include <string_view>

struct ElementRow
{
    std::string_view symbol;   // "Q" for rows 0 and 119 … 127
    std::string_view name;     // English name; "Dummy" for "Q"
    float mass;                // standard atomic weight, g/mol; 0 for "Q"
    std::uint8_t period;       // 1 … 7; 0 for "Q"
    std::uint8_t group;        // IUPAC 1 … 18, lanthanoids and actinoids in 3; 0 for "Q"
    bool metal;
    float vdwRadius;           // Å; 0.25 for "Q", 0 for 119 … 127
    float covalentRadius;      // Å; 0.25 for "Q", 0 for 119 … 127
    std::uint8_t red, green, blue;  // display colour bytes

    ColorRgba color() const { return colorFromBytes(red, green, blue); }
};

inline constexpr std::size_t kElementTableSize = 128;

// The rows, constant-initialised.
extern const std::array<ElementRow, kElementTableSize> elementTable;

inline const ElementRow& elementRow(unsigned element) { return elementTable[element & 127u]; }

inline std::string_view elementSymbol(unsigned element) { return elementRow(element).symbol; }
inline std::string_view elementName(unsigned element) { return elementRow(element).name; }
inline float defaultVdwRadius(unsigned element) { return elementRow(element).vdwRadius; }
inline float defaultCovalentRadius(unsigned element) { return elementRow(element).covalentRadius; }
inline ColorRgba elementDefaultColor(unsigned element) { return elementRow(element).color(); }
inline double atomicMass(unsigned element) { return static_cast<double>(elementRow(element).mass); }

// The element of a one- or two-letter symbol, compared without regard to ASCII case;
// 0 for anything else ("Q", the empty text, three or more characters, unknown symbols).
std::uint8_t elementNumberFromSymbol(std::string_view symbol);
