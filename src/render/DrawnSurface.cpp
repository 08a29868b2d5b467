// Surface triangles on the processor, as the extraction shaders make them.
#include "render/DrawnSurface.h"

#include <algorithm>      // std::clamp
#include <cmath>          // std::sqrt, std::fabs
#include <shared_mutex>   // std::shared_lock
#include <unordered_map>  // the vertex of each cut grid edge

#include "render/SurfaceMeshes.h"           // drawableSurfaces, surfacePlacement, surfaceGridValues
#include "render/SurfaceParameterRecord.h"  // buildSurfaceParameterRecord
#include "scene/Structure.h"                // Structure
#include "scene/surfaces/SurfaceEntity.h"   // SurfaceEntity
#include "vulkan/resources/MarchingCubesTable.h"  // marchingCubesTables

namespace Tolmerand::Vulkan {

namespace {

struct Grid {
    const std::vector<float>& values;
    std::int64_t n[3];

    float at(std::int64_t x, std::int64_t y, std::int64_t z) const
    {
        x = std::clamp<std::int64_t>(x, 0, n[0] - 1);
        y = std::clamp<std::int64_t>(y, 0, n[1] - 1);
        z = std::clamp<std::int64_t>(z, 0, n[2] - 1);
        return values[static_cast<std::size_t>(x + n[0] * (y + n[1] * z))];
    }
    // Central differences, clamped at the grid's faces.
    void gradient(const std::int64_t (&q)[3], float (&g)[3]) const
    {
        g[0] = at(q[0] + 1, q[1], q[2]) - at(q[0] - 1, q[1], q[2]);
        g[1] = at(q[0], q[1] + 1, q[2]) - at(q[0], q[1] - 1, q[2]);
        g[2] = at(q[0], q[1], q[2] + 1) - at(q[0], q[1], q[2] - 1);
    }
};

struct LevelInput {
    float iso = 0.0f;
    bool positive = true;   // level 0: corners above the iso value are inside
    bool inverse = false;   // "Inverse" mode: normals turned round
    bool mirrored = false;  // the model block turns the grid's handedness
    float model[16] = {};
    float inverseGrid[9] = {};
};

// Marching cubes of one level; false once `budget` triangles would be passed.
bool extractLevel(const Grid& grid, const LevelInput& in, std::uint64_t& budget, SurfaceLevelMesh& out)
{
    const MarchingCubesTables& table = marchingCubesTables();
    std::unordered_map<std::uint64_t, std::uint32_t> vertexOfEdge;
    const std::int64_t nx = grid.n[0], ny = grid.n[1], nz = grid.n[2];
    const auto vertexOn = [&](const std::int64_t (&a)[3], const std::int64_t (&b)[3], float va, float vb) {
        // One vertex per cut grid edge: keyed by its lower end and its axis.
        int axis = 0;
        while (axis < 2 && a[axis] == b[axis])
            ++axis;
        const bool aLower = a[axis] < b[axis];
        const std::int64_t(&low)[3] = aLower ? a : b;
        const std::uint64_t key = static_cast<std::uint64_t>(low[0] + nx * (low[1] + ny * low[2])) * 3 + axis;
        const auto [found, inserted] = vertexOfEdge.try_emplace(key, static_cast<std::uint32_t>(out.positions.size() / 3));
        if (!inserted)
            return found->second;
        const float span = vb - va;
        const float f = std::fabs(span) > 1e-30f ? std::clamp((in.iso - va) / span, 0.0f, 1.0f) : 0.5f;
        float ga[3], gb[3], p[3], g[3];
        grid.gradient(a, ga);
        grid.gradient(b, gb);
        for (int i = 0; i < 3; ++i) {
            p[i] = static_cast<float>(a[i]) + f * static_cast<float>(b[i] - a[i]);
            g[i] = ga[i] + f * (gb[i] - ga[i]);
        }
        // Grid index to Å by the model matrix; the index-space gradient to Cartesian by the
        // transposed inverse of the step vectors. Normals point down the gradient out of the
        // positive level's inside, up it out of the negative one's.
        float normal[3];
        for (int r = 0; r < 3; ++r) {
            out.positions.push_back(in.model[r] * p[0] + in.model[4 + r] * p[1] + in.model[8 + r] * p[2] + in.model[12 + r]);
            normal[r] = in.inverseGrid[3 * r] * g[0] + in.inverseGrid[3 * r + 1] * g[1] + in.inverseGrid[3 * r + 2] * g[2];
        }
        const float sign = (in.positive ? -1.0f : 1.0f) * (in.inverse ? -1.0f : 1.0f);
        const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        if (length > 0.0f)
            out.normals.insert(out.normals.end(), {sign * normal[0] / length, sign * normal[1] / length, sign * normal[2] / length});
        else
            out.normals.insert(out.normals.end(), {0.0f, 0.0f, in.inverse ? -1.0f : 1.0f});
        return found->second;
    };
    // The table's triangles turn counter-clockwise seen from outside in grid index space.
    const bool turned = in.mirrored != in.inverse;
    for (std::int64_t z = 0; z + 1 < nz; ++z)
        for (std::int64_t y = 0; y + 1 < ny; ++y)
            for (std::int64_t x = 0; x + 1 < nx; ++x) {
                float values[8];
                unsigned configuration = 0;
                for (unsigned c = 0; c < 8; ++c) {
                    values[c] = grid.at(x + table.corners[c][0], y + table.corners[c][1], z + table.corners[c][2]);
                    if (in.positive ? values[c] > in.iso : values[c] < in.iso)
                        configuration |= 1u << c;
                }
                const unsigned count = table.triangleCounts[configuration];
                if (count == 0)
                    continue;
                if (count > budget)
                    return false;
                budget -= count;
                for (unsigned t = 0; t < 3 * count; t += 3) {
                    std::uint32_t corner[3];
                    for (unsigned k = 0; k < 3; ++k) {
                        const unsigned edge = static_cast<unsigned>(table.triangles[configuration][t + k]) & 15u;
                        const unsigned a = table.edgeCorners[edge][0], b = table.edgeCorners[edge][1];
                        const std::int64_t ca[3] = {x + table.corners[a][0], y + table.corners[a][1], z + table.corners[a][2]};
                        const std::int64_t cb[3] = {x + table.corners[b][0], y + table.corners[b][1], z + table.corners[b][2]};
                        corner[k] = vertexOn(ca, cb, values[a], values[b]);
                    }
                    out.indices.insert(out.indices.end(), {corner[0], turned ? corner[2] : corner[1], turned ? corner[1] : corner[2]});
                }
            }
    return true;
}

float determinant3(const float (&m)[16])
{
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
}

} // namespace

bool drawnSurfaces(Structure& structure, std::vector<DrawnSurface>& out, std::uint64_t maxTriangles)
{
    out.clear();
    std::uint64_t budget = maxTriangles;
    for (const entt::entity entity : drawableSurfaces(structure)) {
        const SurfaceEntity surface(&structure, entity);
        const SurfaceParameterRecord parameters = buildSurfaceParameterRecord(surface);
        if (parameters.visible == 0)
            continue;
        std::vector<float> values;
        SurfacePlacement placement;
        std::array<std::uint32_t, 3> n{};
        {
            std::shared_lock hold(structure.lock);
            n = surface.getGridSize();
            // A grid far larger than its data (a hostile file) would cost memory for zeros alone.
            if (surface.getGridPointCount() > surface.getData().size() && surface.getGridPointCount() > kMaxReservedGridPoints)
                continue;
            values = surfaceGridValues(structure, entity, n, false);
            placement = surfacePlacement(surface);
        }
        // The views draw the grid once per cell of the repeat range.
        const std::int8_t* r = placement.repeat;
        const std::uint64_t copies = static_cast<std::uint64_t>(std::max(0, r[1] - r[0])) *
                                     static_cast<std::uint64_t>(std::max(0, r[3] - r[2])) *
                                     static_cast<std::uint64_t>(std::max(0, r[5] - r[4]));
        if (copies == 0 || n[0] < 2 || n[1] < 2 || n[2] < 2)
            continue;
        DrawnSurface& drawn = out.emplace_back();
        drawn.entity = entity;
        const Grid grid{values, {n[0], n[1], n[2]}};
        LevelInput in;
        std::copy(std::begin(placement.modelMatrix), std::end(placement.modelMatrix), in.model);
        std::copy(std::begin(parameters.inverseGrid), std::end(parameters.inverseGrid), in.inverseGrid);
        in.inverse = parameters.modeIsOne != 0;
        in.mirrored = determinant3(placement.modelMatrix) < 0.0f;
        // Every copy counts against the budget: the level's triangles are taken `copies` times.
        std::uint64_t levelBudget = budget / copies;
        for (int level = 0; level < 2; ++level) {
            in.positive = level == 0;
            in.iso = level == 0 ? parameters.isoValue : parameters.negativeIsoValue;
            SurfaceLevelMesh& mesh = drawn.levels[level];
            const float* colour = level == 0 ? parameters.positiveColour : parameters.negativeColour;
            mesh.colour = {colour[0], colour[1], colour[2], colour[3]};
            if (!extractLevel(grid, in, levelBudget, mesh)) {
                out.clear();
                return false;
            }
        }
        const std::uint64_t taken = budget / copies - levelBudget;
        budget -= taken * copies;
        for (int i = r[0]; i < r[1]; ++i)
            for (int j = r[2]; j < r[3]; ++j)
                for (int k = r[4]; k < r[5]; ++k) {
                    std::array<float, 3> shift{};
                    for (int row = 0; row < 3; ++row)
                        shift[static_cast<std::size_t>(row)] = static_cast<float>(i) * placement.cellVectors[row]
                            + static_cast<float>(j) * placement.cellVectors[3 + row]
                            + static_cast<float>(k) * placement.cellVectors[6 + row];
                    drawn.shifts.push_back(shift);
                }
    }
    return true;
}

} // namespace Tolmerand::Vulkan
