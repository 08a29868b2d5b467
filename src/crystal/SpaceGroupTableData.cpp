// Placeholder until the generated table lands: the null setting only.
#include "crystal/SpaceGroupTableData.h"

namespace {
constexpr SymmetryOperation kIdentity[1] = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
constexpr SpaceGroupTableEntry kEntries[] = {
    {0, {kIdentity, kIdentity, kIdentity, {}, {}, {}, 0, 1, 1, LatticeCentring::None}},
};
}  // namespace

namespace SpaceGroupTableData {
const std::span<const SpaceGroupTableEntry> entries{kEntries};
const std::span<const CodeSymbol> originChoiceSymbols{};
const std::span<const NumberSymbol> shortSymbols{};
const std::span<const NumberSymbol> fullSymbols{};
const std::span<const CodeSymbol> alternativeSymbols{};
}  // namespace SpaceGroupTableData
