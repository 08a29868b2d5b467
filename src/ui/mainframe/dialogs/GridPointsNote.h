// The grid size note of the two grid dialogs: points per cell axis at a resolution, their
// product in 64 bits (fine grids in large cells pass 2³²) and whether every axis has enough.
#pragma once

#include <cstdint>   // point counts
#include <string>    // the note

class Structure;
struct CellParameters;

namespace Tolmerand::UI {

class ToolDialog;

struct GridPoints {
    std::int64_t points[3] = {0, 0, 0};   // round(L / resolution) + 1, rounded half away from zero
    std::uint64_t total = 0;
    bool enough = false;                  // every axis has more than two points
};
[[nodiscard]] GridPoints gridPoints(const CellParameters& cell, double resolution);
// "n_a x n_b x n_c = total".
[[nodiscard]] std::string gridPointsText(const GridPoints& grid);

// A resolution coarse enough that no axis of the cell needs much more than 150 points: the
// largest cell length / 149 when that is larger than `resolution`.
[[nodiscard]] float coarsenForCell(const CellParameters& cell, float resolution);

// The grid dialogs' first-frame defaults: the filter starts at the selected atoms when atoms are
// selected (answers whether they are), and a periodic cell coarsens the resolution as above.
bool gridDialogDefaults(const Structure& structure, const CellParameters* periodicCell, float& resolution);

// The note row's field: the text for a periodic structure (and OK follows `enough`), else
// empty with the hint "n/a" and OK left as it is.
void gridPointsNote(ToolDialog& dialog, const CellParameters* periodicCell, double resolution, float width);

// The three drag fields of an origin shift (fractions, −1 to 1) under one identifier.
void originDragField(float shift[3], float width);

} // namespace Tolmerand::UI
