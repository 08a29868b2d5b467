// The Bonds list's row values, order and copy texts, apart from the window: what each row shows,
// the comparator over the table's sort keys, the short type names and the search query form.
#pragma once

#include <array>         // the position
#include <cstdint>       // types, column ids
#include <string>        // labels, texts
#include <string_view>   // type names
#include <vector>        // rows

#include "ecs/Entity.h"           // entt::entity
#include "ui/tools/TableText.h"   // TableCopyFormat, TableSortSpec

class Structure;

namespace Tolmerand::UI {

// Column user ids; they stay the same when the atom columns are hidden.
inline constexpr std::uint32_t kBondAtom1Column = 0;
inline constexpr std::uint32_t kBondAtom2Column = 1;
inline constexpr std::uint32_t kBondLabelColumn = 2;
inline constexpr std::uint32_t kBondDistanceColumn = 3;
inline constexpr std::uint32_t kBondTypeColumn = 4;

// What a row shows of one bond, read from the bond and its atoms.
struct BondListRow {
    entt::entity bond = entt::null;
    std::string atom1;
    std::string atom2;
    std::string label;
    float length = 0.0f;       // Å
    std::uint8_t type = 255;   // BondType
    std::array<double, 3> position{};   // the bond's coordinate, Å
};

// The columns a copy writes and the unit of its lengths.
struct BondListColumns {
    bool showAtoms = false;
    bool showType = true;
    bool useAngstrom = true;
};

// Reads the row of a bond: its label, length, type and position, and the labels of its atoms;
// the caller holds the structure lock (shared). A component the bond lacks keeps the row's
// default; false when the entity is no live bond.
[[nodiscard]] bool readBondListRow(const Structure& structure, entt::entity bond, BondListRow& row);

// "single", "double", … "none" for 255 and "custom" for every value without a name.
std::string_view bondTypeShortName(std::uint8_t type);

// The search query: every hyphen-minus becomes an en dash, as bond and angle labels spell them.
std::string hyphensToEnDashes(std::string_view filter);

// Whether a goes before b under the sort keys (labels by bytes, length as float in Å, type as
// unsigned byte), then the smaller entity id whatever the directions.
bool bondRowLess(const TableSortSpec& spec, const BondListRow& a, const BondListRow& b);

// The copy text of the rows in their order, at 1 … 8 decimals; empty for no rows.
std::string formatBondList(const std::vector<BondListRow>& rows, TableCopyFormat format, int precision,
                           BondListColumns columns);

}  // namespace Tolmerand::UI
