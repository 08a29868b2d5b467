// The Bond Angles list's row order under the table's sort specification and its copy texts.
// Pure: works on copies of the bond-angle job's rows and plain values.
#pragma once

#include <functional>   // the row predicate
#include <string>       // copy texts
#include <vector>       // rows

#include "scene/tables/BondAngleJob.h"   // BondAngleRow
#include "ui/tools/TableText.h"          // TableCopyFormat, TableSortSpec

namespace Tolmerand::UI {

// Column user ids of the Bond Angles table.
inline constexpr std::uint32_t kBondAngleLabelColumn = 0;
inline constexpr std::uint32_t kBondAngleValueColumn = 1;

// Whether a goes before b: the table's sort keys in order (label by bytes, angle by
// value, a NaN after every number), then ascending first bond whatever the directions.
bool compareBondAngleRows(const TableSortSpec& spec, const BondAngleRow& a, const BondAngleRow& b);

void sortBondAngleRows(std::vector<BondAngleRow>& rows, const TableSortSpec& spec);

// The copy text of the rows the predicate accepts, in their order; empty when it accepts none.
// Text: an aligned table between dashed rules; TSV and CSV: a header line and one line per row;
// LaTeX and LaTeXBooktabs: a tabular. Precision is clamped to 1 … 8.
std::string formatBondAngleList(const std::vector<BondAngleRow>& rows, TableCopyFormat format, int precision,
                                const std::function<bool(const BondAngleRow&)>& included);

}  // namespace Tolmerand::UI
