// Placing scene atoms (drawn copies of unit-cell atoms) into a box of fractional coordinates, or
// one copy per site in asymmetric-unit mode. A copy that the cell-tuple index already records in
// its cell is never made twice; the fill extends the index as it creates atoms.
#pragma once

#include <cstdint>                     // FillMode
#include <functional>                  // the filters

#include "scene/StructureCommand.h"    // StructureCommand

class Structure;

enum class FillMode : std::int32_t {
    CellRange = 0,        // every copy inside [rangeMin, rangeMax]
    AsymmetricUnit = 1,   // one copy per site, shifted by its cell shift into the cell ⌊rangeMin⌋
};

class FillCellRangeCommand final : public StructureCommand {
public:
    // False without a valid periodic cell, when rangeMin exceeds rangeMax on an axis, or when the
    // atoms the range makes (about the unit-cell atoms times the range's volume in cells) would
    // not fit in the memory the process may still take (`outOfMemory` set; nothing is created
    // then); otherwise fillCellRange.
    bool execute(Structure& structure) override;
    bool outOfMemory = false;   // set by execute when it refused the fill for want of memory

    float rangeMin[3] = {0.0f, 0.0f, 0.0f};
    float rangeMax[3] = {1.0f, 1.0f, 1.0f};
    std::function<bool(const double*)> fractionalFilter;   // fractional position; empty: all pass
    std::function<bool(const double*)> cartesianFilter;    // Cartesian position in Å; empty: all pass
    std::int32_t mode = static_cast<std::int32_t>(FillMode::CellRange);
};

// Visits the cells ⌊rangeMin⌋ … ⌈rangeMax⌉ (i outermost, then j, then k; unit-cell list order within
// a cell) and clones each candidate that is in range, not yet present and passes the filters.
// Components at most 5e-4 above a whole number are snapped onto it. Always true. Cost: one
// constant-time index lookup per (cell, unit-cell atom) pair.
bool fillCellRange(const FillCellRangeCommand& command, Structure& structure);
