// A dummy atom (element 0, "Centroid {:d}") at the centroid of the selected atoms: one scene atom,
// or in the periodic variant a new crystallographic site with its unit-cell images and a scene
// atom at the centroid itself.
#pragma once

#include <cstdint>                      // the variant

#include "scene/StructureCommand.h"     // StructureCommand

class Structure;

class CentroidCommand final : public StructureCommand {
public:
    explicit CentroidCommand(std::int32_t periodic = 0) : periodic(periodic) {}
    // False when fewer than two atoms are selected (nothing is created); true otherwise. The
    // periodic variant needs a valid periodic cell: without one it creates nothing (and answers
    // true). The caller holds no lock of the structure.
    bool execute(Structure& structure) override;
    std::int32_t periodic = 0;   // 0 plain, 1 periodic, other values create nothing
};
