// The surface entity that carries one volumetric grid, shared by every reader of grid files.
#pragma once

#include <array>    // origin, counts, steps
#include <cstdint>  // counts
#include <string>   // note
#include <vector>   // values

#include "scene/StructureFwd.h"     // Structure
#include "scene/surfaces/SurfaceEntity.h" // kMaxSurfaceGridPoints

struct GridSurfaceData
{
    std::string note;                              // empty: no note
    std::array<double, 3> origin{};                // Å
    std::array<uint32_t, 3> counts{};              // points along grid axes 0, 1, 2
    std::array<std::array<double, 3>, 3> steps{};  // step vector of each axis (Å), one per row
    std::vector<double> values;                    // point (i, j, k) at (i * n1 + j) * n2 + k
    bool hasIsoValue = false;                      // without one the structure's default applies
    float isoValue = 0.0f;
};

// Creates the surface ("Surface {:d}") in the structure, moving the values in, with its minimum
// and maximum and its model matrix. The readers have checked that the counts' product equals the
// number of values. The caller holds no structure lock.
void createGridSurface(Structure& structure, GridSurfaceData& data);

// Largest point count any grid reader accepts: the surface model's own limit.
inline constexpr uint64_t kMaxGridPoints = kMaxSurfaceGridPoints;
