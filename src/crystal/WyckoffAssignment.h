// Wyckoff positions of the asymmetric-unit atoms, and the normalisation of their fractional
// coordinates after import (wrapping into the cell, snapping to common fractions). Neither takes
// the structure lock: the caller owns a structure not yet shared, or holds the lock.
#pragma once

#include "crystal/kernel/LinearAlgebra.h"     // Vec3d
#include "scene/StructureCommand.h"    // StructureCommand

class Structure;

// Gives every asymmetric-unit atom with a fractional coordinate the first Wyckoff entry of its
// setting (lowest multiplicity first) whose fixed-point test it passes. False when the setting has
// no Wyckoff data (nothing changes then), else true.
bool assignWyckoffPositions(Structure& structure);

// Wraps and snaps the asymmetric-unit coordinates, sets their Cartesian positions and the cell
// shifts they were wrapped by, removes stale unit-cell atoms and reassigns Wyckoff positions.
// On the default 1 Å cell the Cartesian positions are set to the fractional ones instead.
// Always true.
bool updateFractionalCoordinates(Structure& structure);

// One component wrapped into [0, 1) and snapped to a multiple of 1/12 or 1/8 within 5e-4;
// a value within 5e-4 of 1 becomes 0. Then wrapped again.
double snapFractionalComponent(double value);

class AssignWyckoffPositionsCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false without a valid periodic cell
};

class UpdateFractionalCoordinatesCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false without a valid periodic cell
};
