// The expansion of the asymmetric unit with the tables derived from the unit cell: the atoms
// (crystal/UnitCellExpansion.h), then periodic connectivity, molecules, hybridization, resolved
// attached hydrogens and the cell-tuple index. Runs on the caller's thread.
#pragma once

#include "scene/StructureCommand.h"   // StructureCommand

class Structure;

// Rebuilds every unit-cell atom from the asymmetric unit, renumbers them 1..n, relinks the scene
// atoms by position and rebuilds the derived tables (periodic connectivity with the structure's
// bond settings, molecules, hybridization, resolved attached hydrogens, cell-tuple index). Always
// true.
bool expandAsymmetricUnit(Structure& structure);

// Removes the attached-hydrogen count from every atom of a site whose unit-cell atom has at least
// that many bonded hydrogens in the periodic connectivity table. False without a valid periodic
// cell, else true.
bool clearResolvedAttachedHydrogens(Structure& structure);

// False without a valid periodic cell, and when the unit cell would not fit in memory: then
// nothing is changed and `outOfMemory` is set.
class ExpandAsymmetricUnitCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
    bool outOfMemory = false;
};

// Tells the user, in a sticky warning, that a structure was opened with its asymmetric unit only
// because its unit cell did not fit in memory.
void warnUnitCellLeftOut();
