// Adds one set of reference axes to a structure, oriented along the lattice directions a, b, c
// when the structure has a valid periodic cell and along Cartesian x, y, z otherwise.
#pragma once

#include "scene/StructureCommand.h"     // StructureCommand

class Structure;

// Creates "Reference Axes {:d}", re-sorts the pools when asked, then orients the new axes;
// answers what the orientation answers (true for the new axes). The caller holds no lock.
bool addReferenceAxes(Structure& structure);

// addReferenceAxes.
class AddReferenceAxesCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};
