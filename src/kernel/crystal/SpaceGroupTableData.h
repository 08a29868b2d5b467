// Internal: the generated constant tables behind SpaceGroupTable.h and HermannMauguin.h.
// Their rows live in SpaceGroupTableData.cpp, written by tools/crystal/generate_crystal_tables.
#pragma once

#include <cstdint>      // numbers
#include <span>         // tables
#include <string_view>  // symbols

#include "kernel/crystal/SpaceGroupTable.h"  // SpaceGroupTableEntry

namespace SpaceGroupTableData {

struct NumberSymbol {
    std::uint16_t number;
    std::string_view symbol;
};

struct CodeSymbol {
    SpaceGroupCode code;
    std::string_view symbol;
};

extern const std::span<const SpaceGroupTableEntry> entries;       // 765 pairs sorted by code
extern const std::span<const SymmetryOperation> operations;       // every list of every setting
extern const std::span<const std::string_view> operationTexts;    // the display text of each
extern const std::span<const CodeSymbol> originChoiceSymbols;     // "P n n n:1" → 4800, …
extern const std::span<const NumberSymbol> shortSymbols;          // "P 21/c" → 14, …
extern const std::span<const NumberSymbol> fullSymbols;           // "P 1 21/c 1" → 14, …
extern const std::span<const CodeSymbol> alternativeSymbols;      // "P 21/n" → 1401, …

}  // namespace SpaceGroupTableData
