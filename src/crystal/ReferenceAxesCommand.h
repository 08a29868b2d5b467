// Orientation of reference axes: per arrow the rotation that turns the renderer's arrow model
// onto Cartesian x, y, z, the lattice directions a, b, c or the reciprocal directions a*, b*, c*.
// Must run again when the cell changes.
#pragma once

#include <array>                       // rotations
#include <cstdint>                     // fields

#include "scene/StructureCommand.h"    // StructureCommand
#include "ecs/Entity.h"                // entt::entity

// The rotation R with R·a = b for unit vectors a and b, stored column by column; a half turn about
// an axis perpendicular to a when b = −a.
std::array<float, 9> rotationBetweenVectorsF(const std::array<float, 3>& a, const std::array<float, 3>& b);

class ReferenceAxesCommand final : public StructureCommand {
public:
    // False when allAxes is not set and axes is no reference-axes entity; true otherwise.
    bool execute(Structure& structure) override;

    std::uint8_t axesType = 0;   // 0 Cartesian; 1 lattice; 2 reciprocal (others: as Cartesian)
    entt::entity axes = entt::null;
    std::uint8_t allAxes = 0;
};
