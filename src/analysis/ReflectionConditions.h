// Reflection conditions in the form of International Tables Vol. A: 14 index classes, 31 condition
// types and one condition row per space-group setting, the row derived from the setting's own
// operations.
#pragma once

#include <array>     // ReflectionConditionRow
#include <cstdint>   // bytes, indices

#include "analysis/ReflectionSymmetry.h"      // MillerIndex, ReflectionSymmetry
#include "kernel/crystal/SpaceGroupTable.h"   // SpaceGroupCode

// The index patterns a condition is listed for, in the byte order of a row. A reflection belongs
// to every class whose equations its own indices satisfy; classes 0 to 6 follow the bit pattern
// (h ≠ 0, k ≠ 0, l ≠ 0) read as a binary number minus one.
enum class ReflectionClass : std::uint8_t {
    Index00l = 0,   // h = 0 and k = 0
    Index0k0 = 1,   // h = 0 and l = 0
    Index0kl = 2,   // h = 0
    Indexh00 = 3,   // k = 0 and l = 0
    Indexh0l = 4,   // k = 0
    Indexhk0 = 5,   // l = 0
    Indexhkl = 6,   // always
    Index0kk = 7,   // h = 0 and k = l
    Indexhh0 = 8,   // l = 0 and h = k
    Indexhhl = 9,   // h = k
    Indexh0h = 10,  // k = 0 and h = l
    Indexhkk = 11,  // k = l
    Indexhkh = 12,  // h = l
    Indexhhh = 13,  // h = k = l
};
inline constexpr int kReflectionClassCount = 14;

// One byte per condition; "even" means divisible by 2, negative indices included. Byte values
// not named here pass every reflection.
enum class ReflectionConditionType : std::uint8_t {
    None = 0,
    HEven = 1,
    KEven = 2,
    LEven = 3,
    KPlusLEven = 4,
    HPlusLEven = 5,
    HPlusKEven = 6,
    AllEvenOrAllOdd = 7,
    KPlusL4n = 8,
    HPlusL4n = 9,
    HPlusK4n = 10,
    TwoHPlusLEven = 11,        // that is, l even
    TwoHPlusL4n = 12,
    HPlusKPlusLEven = 13,
    MinusHPlusKPlusL3n = 14,   // obverse rhombohedral centring
    HMinusKPlusL3n = 15,       // reverse rhombohedral centring
    H4n = 16,
    K4n = 17,
    L3n = 18,
    L4n = 19,
    L6n = 20,
    DescendingMagnitudes = 21, // |h| ≥ |k| ≥ |l|: not a reflection condition; never derived
    TwoHPlusKEven = 22,        // that is, k even
    TwoHPlusK4n = 23,
    HPlusTwoKEven = 24,        // that is, h even
    HPlusTwoK4n = 25,
    HAndKEven = 26,
    KAndLEven = 27,
    HAndLEven = 28,
    KAndLEvenKPlusL4n = 29,
    HAndLEvenHPlusL4n = 30,
    HAndKEvenHPlusK4n = 31,
};

// Condition type bytes, one per ReflectionClass in its order.
using ReflectionConditionRow = std::array<std::uint8_t, kReflectionClassCount>;

// The test of one condition type on the reflection's own indices; exact for every 32-bit index.
bool testReflectionCondition(std::uint8_t type, std::int32_t h, std::int32_t k, std::int32_t l);

// Bit c set when h belongs to ReflectionClass c.
std::uint16_t reflectionClassesOf(const MillerIndex& h);

// True when h passes the condition of every class it belongs to, read literally.
bool passesConditionRow(const ReflectionConditionRow& row, const MillerIndex& h);

// True when every member of h's orbit passes the row: the reading that makes a row as symmetric as
// the absences it lists (in P 4 c c, (1, −1, 1) fails with its equivalent (1, 1, 1)).
bool passesConditionRow(const ReflectionConditionRow& row, const ReflectionSymmetry& symmetry, const MillerIndex& h);

// The row of a setting, derived from its operations: for each class, from the general to the
// special ones, the condition that removes the absences the classes before left, and no allowed
// reflection. All zeros for code 0 and codes missing from the table. Costs about 1 ms.
ReflectionConditionRow reflectionConditionMask(SpaceGroupCode code);
