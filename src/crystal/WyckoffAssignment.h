// Wyckoff positions of the asymmetric-unit atoms, and the normalisation of their fractional
// coordinates after import (wrapping into the cell, moving sites onto their special positions).
// Neither takes the structure lock: the caller owns a structure not yet shared, or holds the lock.
#pragma once

#include "scene/StructureCommand.h"    // StructureCommand
#include "kernel/crystal/LinearAlgebra.h"     // Vec3d

class Structure;

// Gives every asymmetric-unit atom with a fractional coordinate the Wyckoff position of smallest
// multiplicity that it lies on within 0.01 Å (WyckoffMatcher). False when the setting has no
// Wyckoff data (nothing changes then), else true.
bool assignWyckoffPositions(Structure& structure);

// Wraps the asymmetric-unit coordinates into the cell and sets the coordinates that each site's
// Wyckoff position fixes onto that position (free parameters stay as stored), sets the Cartesian
// positions and the cell shifts the sites were wrapped by, removes stale unit-cell atoms and
// reassigns Wyckoff positions. On the default 1 Å cell the Cartesian positions are set to the
// fractional ones instead. Always true.
bool updateFractionalCoordinates(Structure& structure);

class AssignWyckoffPositionsCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false without a valid periodic cell
};

class UpdateFractionalCoordinatesCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false without a valid periodic cell
};
