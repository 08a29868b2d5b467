// The default view of a structure: down the shortest cell axis (or c, the rhombohedral body
// diagonal, or unturned for cubic cells) when a cell box is shown, else along the principal axes
// of inertia of the visible atoms (or the first visible surface's grid), snapped onto the
// coordinate axes within 10°. ResetViewCommand applies it to a camera and frames the structure.
#pragma once

#include "kernel/crystal/LinearAlgebra.h"     // Vec3f, Mat3f
#include "scene/StructureCommand.h"    // StructureCommand
#include "ecs/Entity.h"                // entt::entity

struct ViewOrientation {
    Vec3f centre;       // Cartesian, Å
    Mat3f rotation;     // columns m0, m1, m2: rows R (right), T (up), D (towards the viewer)
};

ViewOrientation defaultViewOrientation(Structure& structure);

class ResetViewCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;   // false when camera is no camera of the structure

    entt::entity camera = entt::null;
};
