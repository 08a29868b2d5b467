// The per-surface parameters that the surface compute stages and draws read: grid size, iso
// levels, colours of the two levels, model matrix, flags and the inverse grid matrix.
#pragma once

#include <cstdint>  // uint32_t

#include "scene/EntityHandle.h"  // EntityHandle

namespace Tolmerand::Vulkan {

struct SurfaceParameterRecord {
    std::uint32_t gridSize[3] = {0, 0, 0};
    float isoValue = 0.0f;
    float negativeIsoValue = 0.0f;
    float positiveColour[4] = {0, 0, 0, 0}; // RGB and the opacity
    float negativeColour[4] = {0, 0, 0, 0};
    float modelMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::uint32_t renderFlags = 0;
    std::uint32_t entity = 0;
    std::uint32_t visible = 0;
    std::uint32_t opaque = 0;     // opacity ≥ 1
    std::uint32_t modeIsOne = 0;
    std::uint32_t skewedGrid = 0; // the inverse grid matrix is not diagonal (beyond 1e-4)
    float inverseGrid[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}; // column by column
};

// Reads one surface entity under the structure's shared lock (the caller must not hold it).
// Colours come from Scene::SurfaceColorComponent, else the structure's default surface colours;
// the inverse of the matrix whose rows are the grid step vectors is zero when its determinant's
// magnitude is below 1e-8. A null handle gives the default record.
SurfaceParameterRecord buildSurfaceParameterRecord(const EntityHandle& surface);

} // namespace Tolmerand::Vulkan
