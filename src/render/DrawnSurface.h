// The triangles of a structure's surfaces as the views draw them, made on the processor for the
// 3D model export: the marching cubes of the GPU extraction (the same tables, the same corner
// test, interpolation and gradient normals) over the same grid values, placed by the same
// matrices and repeated over the same ranges.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <array>    // repetition shifts
#include <cstdint>  // indices, the triangle budget
#include <vector>   // vertex and index arrays

#include "ecs/Entity.h"      // entt::entity
#include "settings/Color.h"  // ColorRgba

class Structure;

namespace Tolmerand::Vulkan {

// One level of a surface (0 the positive iso value, 1 the negative one), in the structure's
// Cartesian frame (Å) with the model matrix applied: vertices shared between the cells that
// meet at a grid edge, triangles counter-clockwise seen from where their normals point. The
// normals point out of the level's inside (above the positive iso value, below the negative
// one), or into it in the surface's "Inverse" mode.
struct SurfaceLevelMesh {
    ColorRgba colour;                    // the level's colour with the surface's opacity
    std::vector<float> positions;        // x, y, z per vertex
    std::vector<float> normals;          // unit, x, y, z per vertex
    std::vector<std::uint32_t> indices;  // three per triangle
};

struct DrawnSurface {
    entt::entity entity = entt::null;
    SurfaceLevelMesh levels[2];
    std::vector<std::array<float, 3>> shifts;  // one per drawn repetition, Å
};

// The visible drawable surfaces (drawableSurfaces) with their levels, in list order; the surfaces
// switch of the view is the caller's. A grid of more than kMaxReservedGridPoints points that its
// data do not fill is left out. False (and `out` emptied) as soon as the triangles of all
// levels times their repetitions would pass `maxTriangles`. The caller holds no structure lock.
[[nodiscard]] bool drawnSurfaces(Structure& structure, std::vector<DrawnSurface>& out, std::uint64_t maxTriangles);

} // namespace Tolmerand::Vulkan
