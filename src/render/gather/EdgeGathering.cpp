// Box, line, polyhedron and surface-box gathering.
//
// Index: shared pieces · boxes · lines · polyhedra · surface bounding boxes.
#include "render/gather/EdgeGathering.h"

#include <algorithm>  // std::max
#include <array>      // corner arrays
#include <cmath>      // std::fabs, std::sqrt

#include "render/FrameDataHelpers.h"  // entityRenderFlagsNoLock
#include "render/gather/GatherBody.h"        // runGatherBody, runInputSelection
#include "scene/atoms/AtomComponents.h" // Scene::PolyhedronHullComponent
#include "scene/bonds/BondComponents.h" // Scene::RotationMatrixComponent
#include "scene/Components.h"         // flags and shared data components
#include "scene/KindComponents.h"     // box, line and surface components
#include "scene/lines/LineEntity.h"   // LineEntity
#include "scene/polyhedra/PolyhedronEntity.h" // PolyhedronEntity
#include "scene/contexts/StructureContexts.h" // getSceneContext, getUnitCellContext

namespace Tolmerand::Vulkan {

namespace {

// ---- Shared pieces --------------------------------------------------------------------------

// Corner pairs of the twelve edges, in drawing order; corners numbered c0 = o, c1 = o + x,
// c2 = o + y, c3 = o + z, c4 = o + x + y, c5 = o + x + z, c6 = o + y + z, c7 = o + x + y + z.
constexpr int kEdges[12][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}, {2, 4},
                               {2, 6}, {3, 5}, {3, 6}, {7, 4}, {7, 5}, {7, 6}};
// The unit-cube corner of each corner number (x, y, z).
constexpr int kCornerUnit[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

bool nearlyOne(float alpha) { return std::fabs(alpha - 1.0f) < 1e-8f; }

void appendBoxEdges(std::vector<InstanceRecord>& output, std::uint32_t id, std::uint32_t colour,
                    const std::array<Vec3f, 8>& corners, float radius, std::uint32_t flags)
{
    for (const auto& edge : kEdges) {
        const Vec3f& a = corners[edge[0]];
        const Vec3f& b = corners[edge[1]];
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        if (dx * dx + dy * dy + dz * dz < 1e-8f)
            continue;
        appendEdgeCylinder(output, id, colour, a, b, radius, flags);
    }
}

// ---- Boxes ----------------------------------------------------------------------------------
// Own colour and edge radius, else the structure's defaults (no lock: the caller holds it).

ColorRgba boxColor(const Structure& structure, entt::entity box)
{
    const auto* own = structure.registry.try_get<Scene::ColorComponent>(box);
    return own ? own->color : getSceneContext(structure).boxColor;
}

float boxLineWidth(const Structure& structure, entt::entity box)
{
    const auto* own = structure.registry.try_get<Scene::LineWidthComponent>(box);
    return own ? own->width : getSceneContext(structure).boxRadius;
}

struct BoxShape {
    std::array<Vec3f, 8> corners;
    float extents[3];
};

// Builds the corners of a box; false when the box is not drawn by this pass.
bool boxShape(const Structure& structure, entt::entity box, bool opaque, bool store, BoxShape& shape)
{
    const entt::registry& registry = structure.registry;
    if (!registry.all_of<Scene::VisibleComponent>(box))
        return false;
    // Without the transparency store the opaque node draws every box (no transparent pass runs).
    if (store && (boxColor(structure, box).a >= 1.0f) != opaque)
        return false;
    const auto* origin = registry.try_get<Scene::OriginComponent>(box);
    const auto* lengths = registry.try_get<Scene::BoxLengthComponent>(box);
    const auto* system = registry.try_get<Scene::UnionStyleComponent>(box);
    const Vec3f o = origin ? Vec3f{static_cast<float>(origin->x), static_cast<float>(origin->y), static_cast<float>(origin->z)}
                           : Vec3f{};
    const Scene::BoxLengthComponent extent = lengths ? *lengths : Scene::BoxLengthComponent{};
    for (int i = 0; i < 3; ++i)
        shape.extents[i] = extent.lengths[i];
    const Scene::UnitCellContext* cell = (system == nullptr || system->style == 0) ? getUnitCellContext(structure) : nullptr;
    for (int c = 0; c < 8; ++c) {
        Vec3f p{o.x + kCornerUnit[c][0] * extent.lengths[0], o.y + kCornerUnit[c][1] * extent.lengths[1],
                o.z + kCornerUnit[c][2] * extent.lengths[2]};
        if (cell != nullptr) { // fractional → Cartesian with the cell matrix
            const Mat3f& a = cell->cellMatrices.orthogonalisationF;
            p = {a.at(0, 0) * p.x + a.at(0, 1) * p.y + a.at(0, 2) * p.z, a.at(1, 0) * p.x + a.at(1, 1) * p.y + a.at(1, 2) * p.z,
                 a.at(2, 0) * p.x + a.at(2, 1) * p.y + a.at(2, 2) * p.z};
        }
        shape.corners[c] = p;
    }
    return true;
}

template<typename Emit>
bool gatherBoxes(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output, bool opaque, std::size_t perBox, Emit&& emit)
{
    const bool store = rendererSettings().hasFeature(RendererFeature::AlphaBuffer);
    return runGatherBody(weak, input, output, 0, input.size(), perBox,
                         [&](Structure& structure, entt::entity entity, std::uint32_t id) {
                             BoxShape shape;
                             if (!boxShape(structure, entity, opaque, store, shape))
                                 return;
                             const std::uint32_t flags = entityRenderFlagsNoLock(EntityHandle(&structure, entity));
                             const float scale = getSceneContext(structure).boxScale;
                             emit(structure, entity, id, shape, packRgba8(boxColor(structure, entity)), flags, scale);
                         });
}

// ---- Surface bounding boxes -----------------------------------------------------------------

float surfaceLineWidth(const Structure& structure, entt::entity surface)
{
    const auto* own = structure.registry.try_get<Scene::LineWidthComponent>(surface);
    return own ? own->width : getSceneContext(structure).surfaceLineWidth;
}

ColorRgba surfaceLineColor(const Structure& structure, entt::entity surface)
{
    const auto* own = structure.registry.try_get<Scene::LineColorComponent>(surface);
    return own ? own->color : getSceneContext(structure).surfaceLineColor;
}

// The corners of the box around every repeated cell of the surface's grid.
std::array<Vec3f, 8> surfaceBoxCorners(const Structure& structure, entt::entity surface)
{
    const entt::registry& registry = structure.registry;
    const auto* origin = registry.try_get<Scene::OriginComponent>(surface);
    const auto* shift = registry.try_get<Scene::SpatialShiftComponent>(surface);
    const auto* size = registry.try_get<Scene::SurfaceGridSizeComponent>(surface);
    const auto* vectors = registry.try_get<Scene::SurfaceGridVectorsComponent>(surface);
    const auto* repeat = registry.try_get<Scene::RepeatComponent>(surface);
    const Scene::RepeatComponent range = repeat ? *repeat : Scene::RepeatComponent{};
    const Scene::SurfaceGridVectorsComponent steps = vectors ? *vectors : Scene::SurfaceGridVectorsComponent{};
    const float p0[3] = {static_cast<float>((origin ? origin->x : 0.0) + (shift ? shift->x : 0.0)),
                         static_cast<float>((origin ? origin->y : 0.0) + (shift ? shift->y : 0.0)),
                         static_cast<float>((origin ? origin->z : 0.0) + (shift ? shift->z : 0.0))};
    float axes[3][3]; // E_i = step i × (points i − 1); an empty axis spans nothing
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t points = size ? size->n[i] : 0u;
        const float cells = points > 0 ? static_cast<float>(points - 1) : 0.0f;
        for (int r = 0; r < 3; ++r)
            axes[i][r] = static_cast<float>(steps.m[3 * i + r]) * cells;
    }
    std::array<Vec3f, 8> corners;
    for (int c = 0; c < 8; ++c) {
        float p[3] = {p0[0], p0[1], p0[2]};
        for (int i = 0; i < 3; ++i) {
            const float from = range.range[i][0];
            const float to = range.range[i][1];
            const float t = from + static_cast<float>(kCornerUnit[c][i]) * (to - from);
            for (int r = 0; r < 3; ++r)
                p[r] += t * axes[i][r];
        }
        corners[c] = {p[0], p[1], p[2]};
    }
    return corners;
}

template<typename Emit>
bool gatherSurfaceBoxes(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                        std::vector<InstanceRecord>& output, std::size_t perSurface, Emit&& emit)
{
    return runGatherBody(weak, input, output, 0, input.size(), perSurface,
                         [&](Structure& structure, entt::entity entity, std::uint32_t id) {
                             const float width = surfaceLineWidth(structure, entity);
                             if (width == 0.0f)
                                 return;
                             const std::uint32_t flags = entityRenderFlagsNoLock(EntityHandle(&structure, entity));
                             emit(surfaceBoxCorners(structure, entity), id,
                                  packRgba8(surfaceLineColor(structure, entity)), width, flags);
                         });
}

// ---- Polyhedra ------------------------------------------------------------------------------

template<typename Emit>
bool gatherPolyhedra(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                     std::vector<InstanceRecord>& output, Emit&& emit)
{
    return runGatherBody(weak, input, output, 0, input.size(), 1,
                         [&](Structure& structure, entt::entity entity, std::uint32_t id) {
                             const PolyhedronEntity polyhedron(&structure, entity);
                             const float width = polyhedron.getLineWidth();
                             if (width == 0.0f)
                                 return;
                             const auto* hull = structure.registry.try_get<Scene::PolyhedronHullComponent>(entity);
                             if (!hull || hull->status != Scene::HullStatus::Built)
                                 return;
                             const std::array<float, 3> p = polyhedron.getPositionF();
                             emit(*hull, Vec3f{p[0], p[1], p[2]}, id, packRgba8(polyhedron.getLineColor()), width,
                                  entityRenderFlagsNoLock(polyhedron));
                         });
}

Vec3f depthShift(std::size_t k)
{
    const float s = static_cast<float>(k) * 5e-7f;
    return {s, s, s};
}

} // namespace

// ---- Input selections -----------------------------------------------------------------------

std::vector<std::uint32_t> selectBoxes(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    return runInputSelection(weak, opaque, &EntityLists::visibleBoxes, std::move(storage), [opaque](Structure& s, entt::entity e, bool store, bool) {
        return !store || (boxColor(s, e).a >= 1.0f) == opaque;
    });
}

std::vector<std::uint32_t> selectLines(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    return runInputSelection(weak, opaque, &EntityLists::visibleLines, std::move(storage), [opaque](Structure& s, entt::entity e, bool store, bool) {
        return !store || (LineEntity(&s, e).getColor().a >= 1.0f) == opaque;
    });
}

std::vector<std::uint32_t> selectPolyhedra(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    return runInputSelection(weak, opaque, &EntityLists::visiblePolyhedra, std::move(storage), [opaque](Structure& s, entt::entity e, bool store, bool) {
        return !store || nearlyOne(PolyhedronEntity(&s, e).getLineColor().a) == opaque;
    });
}

std::vector<std::uint32_t> selectSurfaceBoxes(const std::weak_ptr<Structure>& weak, bool opaque, std::vector<std::uint32_t> storage)
{
    return runInputSelection(weak, opaque, &EntityLists::visibleSurfaces, std::move(storage), [opaque](Structure& s, entt::entity e, bool store, bool) {
        return !store || nearlyOne(surfaceLineColor(s, e).a) == opaque;
    });
}

// ---- Boxes ----------------------------------------------------------------------------------

bool gatherBoxEdges(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                    std::vector<InstanceRecord>& output, bool opaque)
{
    return gatherBoxes(weak, input, output, opaque, 12,
                       [&](Structure& s, entt::entity e, std::uint32_t id, const BoxShape& shape, std::uint32_t colour,
                           std::uint32_t flags, float scale) {
                           appendBoxEdges(output, id, colour, shape.corners, boxLineWidth(s, e) * scale, flags);
                       });
}

bool gatherBoxCorners(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                      std::vector<InstanceRecord>& output, bool opaque)
{
    return gatherBoxes(weak, input, output, opaque, 8,
                       [&](Structure& s, entt::entity e, std::uint32_t id, const BoxShape& shape, std::uint32_t colour,
                           std::uint32_t flags, float scale) {
                           const float x = shape.extents[0], y = shape.extents[1], z = shape.extents[2];
                           if (x * x + y * y + z * z < 0.001f)
                               return;
                           const bool zx = std::fabs(x) < 1e-8f, zy = std::fabs(y) < 1e-8f, zz = std::fabs(z) < 1e-8f;
                           // A corner that an empty extent folds onto a lower corner is drawn once.
                           const bool skip[8] = {false, zx, zy, zz, zx || zy, zx || zz, zy || zz, zx || zy || zz};
                           const float radius = 1.001f * scale * boxLineWidth(s, e);
                           for (int c = 0; c < 8; ++c)
                               if (!skip[c])
                                   appendSphere(output, id, colour, shape.corners[c], radius, flags);
                       });
}

// ---- Lines ----------------------------------------------------------------------------------

bool gatherLines(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                 std::vector<InstanceRecord>& output)
{
    return runGatherBody(weak, input, output, 0, input.size(), 1, [&](Structure& structure, entt::entity entity, std::uint32_t id) {
        const entt::registry& registry = structure.registry;
        const LineEntity line(&structure, entity);
        const std::uint32_t colour = packRgba8(line.getColor());
        const auto* data = registry.try_get<Scene::LineDataComponent>(entity);
        if (!data || data->fragments == 0) // outside the model's range: nothing to dash
            return;
        const unsigned n = data->fragments;
        const float f = getSceneContext(structure).lineScale;
        const std::uint32_t flags = entityRenderFlagsNoLock(line);
        if (n == 1 && std::fabs(f - 1.0f) < 1e-8f) {
            const auto* model = registry.try_get<Scene::ModelMatrixComponent>(entity);
            appendMatrix(output, id, colour, model ? model->m : nullptr, flags);
            return;
        }
        const auto* rotation = registry.try_get<Scene::RotationMatrixComponent>(entity);
        const auto* width = registry.try_get<Scene::WidthComponent>(entity);
        if (!rotation)
            return;
        const float length = static_cast<float>(data->length);
        const float dx = static_cast<float>(data->direction[0]), dy = static_cast<float>(data->direction[1]),
                    dz = static_cast<float>(data->direction[2]);
        const float dn = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(dn > 0.0f))
            return;
        const Vec3f v{dx / dn * length, dy / dn * length, dz / dn * length};
        if (v.x * v.x + v.y * v.y + v.z * v.z < 1e-8f)
            return;
        const unsigned m = 2 * n - 1;
        const std::array<float, 3> centre = line.getPositionF();
        const Vec3f start{centre[0] - v.x / 2, centre[1] - v.y / 2, centre[2] - v.z / 2};
        const float step = 1.0f / static_cast<float>(m);
        const float radius = f * (width ? width->width : 0.0f);
        for (unsigned j = 0; j < m; j += 2) {
            const float t = (static_cast<float>(j) + 0.5f) * step;
            appendRotatedCylinder(output, id, colour, rotation->m, radius, length * step,
                                  {start.x + t * v.x, start.y + t * v.y, start.z + t * v.z}, flags);
        }
    });
}

// ---- Polyhedra ------------------------------------------------------------------------------

bool gatherPolyhedronEdges(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                           std::vector<InstanceRecord>& output)
{
    return gatherPolyhedra(weak, input, output, [&](const Scene::PolyhedronHullComponent& hull, const Vec3f& p, std::uint32_t id,
                                                    std::uint32_t colour, float width, std::uint32_t flags) {
        if (hull.edges.size() < 2)
            return;
        const std::size_t count = hull.vertices.size();
        for (std::size_t i = 0; i + 1 < hull.edges.size(); i += 2) {
            const std::size_t e0 = hull.edges[i], e1 = hull.edges[i + 1];
            if (e0 >= count || e1 >= count) // a hull read from a file may be inconsistent
                continue;
            const auto& v0 = hull.vertices[e0];
            const auto& v1 = hull.vertices[e1];
            const Vec3f a{p.x + v0[0], p.y + v0[1], p.z + v0[2]};
            const Vec3f b{p.x + v1[0], p.y + v1[1], p.z + v1[2]};
            const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < 1e-8f)
                continue;
            appendEdgeCylinder(output, id, colour, a, b, width, flags, depthShift(output.size()));
        }
    });
}

bool gatherPolyhedronVertices(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                              std::vector<InstanceRecord>& output)
{
    return gatherPolyhedra(weak, input, output, [&](const Scene::PolyhedronHullComponent& hull, const Vec3f& p, std::uint32_t id,
                                                    std::uint32_t colour, float width, std::uint32_t flags) {
        for (const auto& v : hull.vertices) {
            const Vec3f k = depthShift(output.size());
            appendSphere(output, id, colour, {p.x + v[0] + k.x, p.y + v[1] + k.y, p.z + v[2] + k.z}, 1.001f * width, flags);
        }
    });
}

// ---- Surface bounding boxes -----------------------------------------------------------------

bool gatherSurfaceBoxEdges(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                           std::vector<InstanceRecord>& output)
{
    return gatherSurfaceBoxes(weak, input, output, 12,
                              [&](const std::array<Vec3f, 8>& corners, std::uint32_t id, std::uint32_t colour, float width,
                                  std::uint32_t flags) { appendBoxEdges(output, id, colour, corners, width, flags); });
}

bool gatherSurfaceBoxCorners(const std::weak_ptr<Structure>& weak, const std::vector<std::uint32_t>& input,
                             std::vector<InstanceRecord>& output)
{
    return gatherSurfaceBoxes(weak, input, output, 8,
                              [&](const std::array<Vec3f, 8>& corners, std::uint32_t id, std::uint32_t colour, float width,
                                  std::uint32_t flags) {
                                  for (const Vec3f& c : corners)
                                      appendSphere(output, id, colour, c, width, flags);
                              });
}

} // namespace Tolmerand::Vulkan
