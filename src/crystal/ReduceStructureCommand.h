// Thinning a drawn structure: removing visible scene atoms without any bond, and peeling a
// periodic structure from the outside (the atoms with at most one bond, else the least bonded
// atoms farthest from the centre).
#pragma once

#include "scene/StructureCommand.h"    // StructureCommand

class Structure;

// Deletes and purges every visible scene atom without a bond of any type; hidden atoms stay.
// Always true.
bool removeLooseAtoms(Structure& structure);

// Marks deleted the scene atoms with at most one bond (of any type); when every atom has two or
// more, those of the smallest bond count whose squared distance from the centre of all scene atoms
// is at least 95 % of the largest such distance (single precision). The purge comes later. True
// when atoms were marked, false when there is nothing to remove (also for an empty scene).
bool reduceStructure(Structure& structure);

class RemoveLooseAtomsCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return removeLooseAtoms(structure); }
};

class ReduceStructureCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return reduceStructure(structure); }
};
