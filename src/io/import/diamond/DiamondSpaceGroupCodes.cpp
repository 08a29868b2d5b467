// The Diamond code tables. The space-group code table follows from Diamond's setting counts per
// space-group number; the centring hints are partly listed and partly derived (see below).
#include "io/import/diamond/DiamondSpaceGroupCodes.h"

#include <algorithm>  // std::lower_bound
#include <array>      // the tables

#include "kernel/crystal/SpaceGroupTable.h"  // findSpaceGroupSetting, LatticeCentring

namespace {

// Diamond's number of settings of a space-group number (1 for numbers not listed).
constexpr int settingCount(int number)
{
    switch (number) {
    case 3: case 4: case 6: case 10: case 11: case 17: case 18: case 20: case 21: case 25: case 27: case 32:
    case 34: case 35: case 37: case 42: case 43: case 44: case 45: case 49: case 55: case 56: case 58: case 65:
    case 66: case 72:
        return 3;
    case 48: case 61: case 70: case 73: case 85: case 86: case 88: case 125: case 126: case 129: case 130:
    case 133: case 134: case 137: case 138: case 141: case 142: case 146: case 148: case 155: case 160:
    case 161: case 166: case 167: case 201: case 203: case 222: case 224: case 227: case 228:
        return 2;
    case 26: case 28: case 29: case 30: case 31: case 33: case 36: case 38: case 39: case 40: case 41: case 46:
    case 50: case 51: case 52: case 53: case 54: case 57: case 59: case 60: case 62: case 63: case 64: case 67:
    case 74:
        return 6;
    case 5: case 7: case 8: case 12: case 13: case 14:
        return 9;
    case 9: case 15:
        return 18;
    case 68:
        return 12;
    default:
        return 1;
    }
}

// Diamond codes whose program code differs from the Diamond code.
constexpr std::array<DiamondCodePair, 15> kRemapped{{{6802, 6800}, {6803, 6802}, {6804, 6803}, {6805, 6804},
    {6806, 6803}, {6807, 6805}, {6808, 6806}, {6809, 6807}, {6810, 6806}, {6811, 6808}, {23100, 201},
    {23700, 202}, {25300, 203}, {26600, 204}, {28600, 205}}};

constexpr std::size_t countCodes()
{
    std::size_t n = 5;   // the five codes of Diamond's own numbering above 230
    for (int number = 1; number <= 230; ++number)
        n += static_cast<std::size_t>(settingCount(number));
    return n;
}

constexpr std::array<DiamondCodePair, countCodes()> buildCodeTable()
{
    std::array<DiamondCodePair, countCodes()> table{};
    std::size_t n = 0;
    const auto add = [&](int code) {
        std::uint16_t value = static_cast<std::uint16_t>(code);
        for (const DiamondCodePair& pair : kRemapped)
            if (pair.diamondCode == code)
                value = pair.value;
        table[n++] = {static_cast<std::uint16_t>(code), value};
    };
    for (int number = 1; number <= 230; ++number)
        for (int s = 0; s < settingCount(number); ++s)
            add(number * 100 + s);
    for (const int code : {23100, 23700, 25300, 26600, 28600})
        add(code);
    return table;
}

constexpr auto kCodeTable = buildCodeTable();
static_assert(kCodeTable.size() == 535);

// Centring hints given row by row, searched before the derived rule below. Diamond's numbering
// above 230 (codes from 23100) and the settings of the space groups whose centring changes with
// the setting (monoclinic C, orthorhombic A/B/C, rhombohedral) need a row here; only the rows
// whose values are known are listed. Add rows as {Diamond code, Diamond centring code}.
constexpr DiamondCodePair kCentringRows[] = {
    {500, 5}, {501, 3}, {502, 6},   // C 1 2 1, A 1 2 1, I 1 2 1
    {36500, 7}, {37100, 2},
};

// The rhombohedral numbers: Diamond lists a hexagonal (R) and a rhombohedral (P) cell whose
// order the rule below cannot tell.
constexpr bool isRhombohedralNumber(int number)
{
    return number == 146 || number == 148 || number == 155 || number == 160 || number == 161 || number == 166
        || number == 167;
}

}  // namespace

std::span<const DiamondCodePair> diamondSpaceGroupCodes()
{
    return kCodeTable;
}

bool findDiamondSpaceGroupCode(std::uint32_t diamondCode, std::uint16_t& code)
{
    if (diamondCode > 0xFFFFu)
        return false;
    const auto it = std::lower_bound(kCodeTable.begin(), kCodeTable.end(), diamondCode,
        [](const DiamondCodePair& pair, std::uint32_t key) { return pair.diamondCode < key; });
    if (it == kCodeTable.end() || it->diamondCode != diamondCode)
        return false;
    code = it->value;
    return true;
}

std::uint8_t diamondCentringHint(std::uint32_t diamondCode)
{
    for (const DiamondCodePair& row : kCentringRows)
        if (row.diamondCode == diamondCode)
            return static_cast<std::uint8_t>(row.value);
    // A primitive, body-centred or face-centred lattice keeps its centring under every change of
    // axes or origin, so every Diamond setting of such a number has the centring of the number's
    // standard setting in the program's table.
    const std::uint32_t number = diamondCode / 100;
    const std::uint32_t setting = diamondCode % 100;
    if (number < 1 || number > 230 || setting >= static_cast<std::uint32_t>(settingCount(static_cast<int>(number)))
        || isRhombohedralNumber(static_cast<int>(number)))
        return 0;
    switch (findSpaceGroupSetting(static_cast<SpaceGroupCode>(number * 100)).centring) {
    case LatticeCentring::P: return 1;
    case LatticeCentring::F: return 2;
    case LatticeCentring::I: return 6;
    default: return 0;
    }
}

std::uint8_t latticeCentringOfDiamondCentring(std::uint8_t diamondCentring)
{
    constexpr std::uint8_t kCentring[8] = {1, 6, 2, 3, 4, 5, 7, 8};   // P, F, A, B, C, I, R, hexagonal
    return diamondCentring >= 1 && diamondCentring <= 8 ? kCentring[diamondCentring - 1] : 0;
}
