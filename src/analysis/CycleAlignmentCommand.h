// Cycle Alignment: the active view turns to the next (or previous) of six axis-aligned
// orientations, the lattice directions −a, −b, +c, +a, +b, −c of a periodic structure and the
// Cartesian axes −x, −y, +z, +x, +y, −z of any other.
#pragma once

#include "kernel/crystal/LinearAlgebra.h"      // Vec3f
#include "scene/StructureCommand.h"     // StructureCommand

class CycleAlignmentCommand final : public StructureCommand {
public:
    // False when the structure has no active camera (nothing changes); true otherwise. The caller
    // holds no structure lock; the caller posts the message and the camera undo step.
    bool execute(Structure& structure) override;

    bool reverse = false;   // step backwards
};

