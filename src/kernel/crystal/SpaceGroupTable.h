// The 764 built-in space-group settings (plus the null setting) as constant data, with their
// symbols and operation lists, and the lookups by code. Shared by all threads without locks.
// Layering: kernel/crystal/ may use base/ and what those use (src/Layers.txt).
#pragma once

#include <cstdint>      // SpaceGroupCode, counts
#include <span>         // spaceGroupTable, findSettingWithOperations
#include <string_view>  // symbols
#include <vector>       // spaceGroupOperations

#include "kernel/crystal/SymmetryOperation.h"  // operation lists

// Space-group number × 100 + setting index; 0 means no space group. Stored in documents.
using SpaceGroupCode = std::uint16_t;

enum class LatticeCentring : std::uint8_t { None = 0, P = 1, A = 2, B = 3, C = 4, I = 5, F = 6, R = 7 };

// One constant setting. Invariants: every translation of `operations` and `primitiveOperations`
// lies in [0, 1); primitiveOperations[0] is the identity; inverseOperations[i] is the exact
// inverse of operations[i] with its translation not reduced.
struct SpaceGroupSetting {
    const SymmetryOperation* operations = nullptr;         // with centring; at most 192
    const SymmetryOperation* inverseOperations = nullptr;  // same order
    const SymmetryOperation* primitiveOperations = nullptr;  // coset representatives; at most 48
    std::string_view hallSymbol;            // "P 2y (1/2*x,y,-1/2*x+z)" for non-standard cells
    std::string_view schoenfliesSymbol;     // "C2h^5"
    std::string_view hermannMauguinSymbol;  // "P 1 21/c 1", "C 1 2 1 (a,b,a+2*c)"
    SpaceGroupCode code = 0;
    std::uint8_t operationCount = 0;
    std::uint8_t primitiveOperationCount = 0;
    LatticeCentring centring = LatticeCentring::None;
};

struct SpaceGroupTableEntry {
    SpaceGroupCode key = 0;
    SpaceGroupSetting setting;
};

// The 765 pairs sorted by code: pair 0 is the null setting (the identity alone, empty symbols).
std::span<const SpaceGroupTableEntry> spaceGroupTable();

// A copy of the setting of a code; the null setting for a code missing from the table.
SpaceGroupSetting findSpaceGroupSetting(SpaceGroupCode code);

// The setting's operations (centring included); the identity alone for a missing code.
std::vector<SymmetryOperation> spaceGroupOperations(SpaceGroupCode code);

// The setting whose operations are, as a set, exactly `operations`: as many, and each of the
// setting's found in the list by symmetryOperationsEqual (so translations in [0, 1) match modulo
// whole cells; the order is free, and a list holding one operation twice matches nothing). No two
// settings of the table have the same operations. 0 when no setting matches. Linear in the
// table; only settings of the list's size are compared.
SpaceGroupCode findSettingWithOperations(std::span<const SymmetryOperation> operations);
