// Placing scene atoms (drawn copies of unit-cell atoms) into a box of fractional coordinates, or
// one copy per site in asymmetric-unit mode. A copy that the cell-tuple index already records in
// its cell is never made twice; the fill extends the index as it creates atoms.
#pragma once

#include <cstddef>                     // atom counts
#include <cstdint>                     // FillMode, the estimate
#include <functional>                  // the filters

#include "scene/StructureCommand.h"    // StructureCommand

class Structure;

enum class FillMode : std::int32_t {
    CellRange = 0,        // every copy inside [rangeMin, rangeMax]
    AsymmetricUnit = 1,   // one copy per site, shifted by its cell shift into the cell ⌊rangeMin⌋
};

// The most atoms one fill may create, whichever road asks for it.
inline constexpr std::uint64_t kMaximumFillAtoms = 100000;
// From this many atoms on the fill is marked as slow.
inline constexpr std::uint64_t kSlowFillAtoms = 20000;

enum class FillEstimateStatus : std::uint8_t { InvalidRange, TooLarge, Slow, Fine };

struct FillEstimate {
    std::uint64_t atoms = 0;   // 0 for an invalid range, and for a count too large to show
    FillEstimateStatus status = FillEstimateStatus::InvalidRange;
    bool accepted() const { return status == FillEstimateStatus::Slow || status == FillEstimateStatus::Fine; }
};

// The cell atoms times the number of cells in the range, worked out in double and compared
// with the maximum before it is converted, so that a huge or non-finite range never passes as
// a small count.
[[nodiscard]] FillEstimate estimateFill(std::size_t cellAtoms, const float rangeMin[3], const float rangeMax[3]);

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
