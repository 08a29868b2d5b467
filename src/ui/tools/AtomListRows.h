// The Atoms list's row values, order and copy texts, apart from the window: reading what a row
// shows of one atom, the cell texts, the comparator over the table's sort keys and the copies.
#pragma once

#include <array>         // coordinates
#include <cstdint>       // ids, column ids
#include <string>        // labels, texts
#include <vector>        // rows

#include "ecs/Entity.h"           // entt::entity
#include "ui/tools/TableText.h"   // TableCopyFormat, TableSortSpec

class Structure;

namespace Tolmerand::UI {

// Column user ids.
inline constexpr std::uint32_t kAtomLabelColumn = 0;
inline constexpr std::uint32_t kAtomXColumn = 1;
inline constexpr std::uint32_t kAtomWyckoffColumn = 4;
inline constexpr std::uint32_t kAtomSofColumn = 5;

// Mode 3 of the list: the asymmetric-unit atoms, shown with their cell shift added.
inline constexpr int kAsymmetricUnitMode = 3;
// Mode 2: the unit-cell atoms, whose final sort key is the atom id.
inline constexpr int kUnitCellMode = 2;

// What one row shows of an atom.
struct AtomListRow {
    entt::entity atom = entt::null;
    std::uint32_t atomId = 0;
    std::uint8_t element = 0;
    std::string label;
    std::array<double, 3> shown{};       // the coordinate the cells and copies show
    std::array<double, 3> sortKey{};     // the stored coordinate the sort keys compare
    std::array<double, 3> cartesian{};   // Å, for the XYZ copy whatever the list shows
    std::string wyckoff;                 // empty without a Wyckoff position
    bool hasOccupancy = false;
    float occupancy = 1.0f;
};

// Whether the list shows Cartesian values: the option, or a structure without a valid periodic
// cell, whose titles read Å either way.
bool atomListShowsCartesian(bool showCartesian, bool validPeriodicCell);

// Which parts of a row a reader needs; a sort reads only the columns of its keys.
struct AtomRowNeeds {
    bool label = true;
    bool coordinates = true;
    bool wyckoff = true;
    bool occupancy = true;
};
// The parts the sort keys of `spec` compare.
AtomRowNeeds atomRowNeedsFor(const TableSortSpec& spec);

// Reads the row of an atom; the caller holds the structure lock (shared). Cartesian values come
// from the coordinate component, fractional ones from the fractional component (mode 3 adds the
// cell shift and, for Cartesian values, converts through the cell). A component the atom lacks
// reads as zero, never as another atom's data. False when the entity is no live atom.
// Parts left out by `needs` keep their defaults.
[[nodiscard]] bool readAtomListRow(const Structure& structure, entt::entity atom, int mode, bool cartesian,
                                   AtomListRow& row, AtomRowNeeds needs = {});

// The text of a coordinate cell: a small fraction (denominator up to 16) when fractions are on
// and the value is fractional and near one, else "{:.{}f}".
std::string atomCoordinateCell(double value, int precision, bool fractions);

// Whether a goes before b under the sort keys, then by atom id (mode 2) or entity id.
bool atomRowLess(const TableSortSpec& spec, const AtomListRow& a, const AtomListRow& b, bool byAtomId);

// The atoms of `rows` in the order of atomRowLess. The rows are sorted through small records of
// the first key (the number, or the first eight bytes of the text) that fall back to atomRowLess
// only on a tie, so that a million rows sort without moving the rows themselves.
std::vector<entt::entity> sortAtomRows(const std::vector<AtomListRow>& rows, const TableSortSpec& spec, bool byAtomId);

struct AtomListColumns {
    bool cartesian = true;
    bool showWyckoff = true;
    bool showSOF = true;
};

// The copy text of the rows in their order, at 1 … 8 decimals; empty for no rows. XyzFile writes
// element symbols and Cartesian values whatever the list shows. The Wyckoff
// and SOF columns appear only when shown and some row has a value for them.
std::string formatAtomList(const std::vector<AtomListRow>& rows, TableCopyFormat format, int precision,
                           AtomListColumns columns);

}  // namespace Tolmerand::UI
