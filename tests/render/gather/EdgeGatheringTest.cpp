// Box, line, polyhedron and surface bounding-box gathering on small fixtures.
#include "render/gather/EdgeGathering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../RenderFixture.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/KindComponents.h"
#include "render/FrameDataHelpers.h"
#include "scene/lines/LineEntity.h"
#include "settings/RendererSettings.h"

using namespace Tolmerand::Vulkan;
using rendertest::centre;
using rendertest::columnLength;

namespace {

// The setting is global and outlives a test, so the destructor takes it back even when an ASSERT
// leaves the test early. It writes false instead of the earlier value, so switches do not nest:
// the inner one's end turns the store off for the outer one too.
struct StoreSwitch { // the transparency store on for one test
    explicit StoreSwitch(bool on) { rendererSettings().setFeature(RendererFeature::AlphaBuffer, on); }
    ~StoreSwitch() { rendererSettings().setFeature(RendererFeature::AlphaBuffer, false); }
};

// Compares each component on its own with a strict bound; a NaN in any component makes the result
// false.
bool near(const Vec3f& a, const Vec3f& b, float eps = 1e-5f)
{
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// Selects and gathers with the same pass flag, as a draw node would. A refused gathering fails the
// test but still returns the vector, so callers check sizes as well.
std::vector<InstanceRecord> boxEdges(rendertest::Fixture& f, bool opaque = true)
{
    std::vector<InstanceRecord> out;
    EXPECT_TRUE(gatherBoxEdges(f.structure, selectBoxes(f.structure, opaque), out, opaque));
    return out;
}
std::vector<InstanceRecord> boxCorners(rendertest::Fixture& f, bool opaque = true)
{
    std::vector<InstanceRecord> out;
    EXPECT_TRUE(gatherBoxCorners(f.structure, selectBoxes(f.structure, opaque), out, opaque));
    return out;
}

} // namespace

TEST(BoxGathering, LatticeBoxFollowsTheCellVectors)
{
    rendertest::Fixture f;
    f.structure->boxManager.createBox();
    const Vec3f a{2, 0, 0}, b{1, 3, 0}, c{0, 0.5f, 4};
    f.edit([&](entt::registry&, Scene::SceneContext& context) {
        Mat3f& m = getUnitCellContext(*f.structure)->cellMatrices.orthogonalisationF;
        // The nine values are laid out vector after vector: a, then b, then c. Their lengths
        // differ and b and c lean, so a mix-up of rows and columns shows in the centres below.
        m = Mat3f{{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}};
        context.boxScale = 2.0f;
    });
    const auto edges = boxEdges(f);
    ASSERT_EQ(edges.size(), 12u);
    // The first three edges leave the origin along a, b and c.
    for (int i = 0; i < 3; ++i) {
        const Vec3f axis = i == 0 ? a : (i == 1 ? b : c);
        // An edge's centre is the middle of its cell vector: (1, 0, 0) for a, (0.5, 1.5, 0) for b
        // and (0, 0.25, 2) for c.
        EXPECT_TRUE(near(centre(edges[i]), {axis.x / 2, axis.y / 2, axis.z / 2})) << i;
        EXPECT_NEAR(columnLength(edges[i], 2), std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z), 1e-5f);
        // The factor 2 is the boxScale set above, not a diameter: column 0 carries the scaled
        // radius, column 2 the full edge length.
        EXPECT_NEAR(columnLength(edges[i], 0), 2.0f * getSceneContext(*f.structure).boxRadius, 1e-6f);
    }
    const auto corners = boxCorners(f);
    ASSERT_EQ(corners.size(), 8u);
    // Corner 7 is the one opposite the origin, a + b + c = (3, 3.5, 4).
    EXPECT_TRUE(near(centre(corners[7]), {a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z}));
    // Corners come out 0.1 % thicker than the edges that meet in them, after the same scaling.
    EXPECT_NEAR(corners[0].transform[0], 1.001f * 2.0f * getSceneContext(*f.structure).boxRadius, 1e-6f);
    // The render flags sit in the upper 16 bits of the flag word; comparing for equality also
    // rules out any further flag there.
    EXPECT_EQ(corners[0].flagWord() >> 16, kRenderVisible | kRenderLit);
}

TEST(BoxGathering, FlatAndDegenerateBoxes)
{
    // Edges and corners are thinned by different rules. Coinciding edges are all kept, so {1, 1,
    // 0} gives 12 − 4 = 8 although they lie on four segments, while coinciding corners fold into
    // one. The smallness limit for corners is no volume: the flat boxes have none and still keep
    // theirs.
    struct Case { float lengths[3]; std::size_t edges, corners; };
    const Case cases[] = {
        {{1, 1, 0}, 8, 4},  // the four edges along z have zero length; c3, c5, c6, c7 fold away
        {{1, 0, 0}, 4, 2},  // a segment: only the x edges remain
        {{0.01f, 0.01f, 0.01f}, 12, 0}, // corners of a box smaller than 0.001 Å² are left out
    };
    for (const Case& c : cases) {
        rendertest::Fixture f;
        const BoxEntity box = f.structure->boxManager.createBox();
        f.edit([&](entt::registry& r, Scene::SceneContext&) {
            auto& l = r.get<Scene::BoxLengthComponent>(box.entity);
            std::copy(c.lengths, c.lengths + 3, l.lengths);
        });
        EXPECT_EQ(boxEdges(f).size(), c.edges) << c.lengths[0] << c.lengths[1] << c.lengths[2];
        EXPECT_EQ(boxCorners(f).size(), c.corners) << c.lengths[0] << c.lengths[1] << c.lengths[2];
    }
}

TEST(BoxGathering, PassesAndVisibility)
{
    rendertest::Fixture f;
    const BoxEntity box = f.structure->boxManager.createBox();
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.emplace_or_replace<Scene::ColorComponent>(box.entity, ColorRgba{1, 0, 0, 0.5f}); });
    {
        // The switch lives only to the end of this block; the checks after it run without the
        // store on the same half-transparent box.
        StoreSwitch store(true);
        EXPECT_TRUE(boxEdges(f, true).empty());
        EXPECT_EQ(boxEdges(f, false).size(), 12u);
        // The body keeps to its pass even when handed the box.
        std::vector<InstanceRecord> out;
        // The id is handed over directly, past selectBoxes, so the gathering's own pass check is
        // what leaves the box out. Having nothing to draw still counts as success.
        EXPECT_TRUE(gatherBoxEdges(f.structure, {static_cast<std::uint32_t>(box.entity)}, out, true));
        EXPECT_TRUE(out.empty());
    }
    // Without the store there is no transparent pass: the opaque node draws the box.
    EXPECT_EQ(boxEdges(f, true).size(), 12u);
    EXPECT_TRUE(selectBoxes(f.structure, false).empty());
    // A hidden box is drawn by neither node, even when its id is handed over.
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.remove<Scene::VisibleComponent>(box.entity); });
    std::vector<InstanceRecord> out;
    EXPECT_TRUE(gatherBoxEdges(f.structure, {static_cast<std::uint32_t>(box.entity)}, out, true));
    EXPECT_TRUE(out.empty());
}

TEST(LineGathering, SingleAndDashedLines)
{
    rendertest::Fixture f;
    const LineEntity line = f.structure->lineManager.createLine({0, 0, 0}, {0, 0, 5}, {0, 1, 0, 1}, 0.1f);
    requestPoolResort(*f.structure);
    // Each call selects and gathers afresh, so an edit made between two calls shows in the next
    // result.
    const auto gather = [&] {
        std::vector<InstanceRecord> out;
        EXPECT_TRUE(gatherLines(f.structure, selectLines(f.structure, true), out));
        return out;
    };
    auto out = gather();
    ASSERT_EQ(out.size(), 1u);
    {
        // The registry is read directly here, so the structure's lock is held shared while the
        // matrix is compared, and let go before the next edit.
        std::shared_lock hold(f.structure->lock);
        const auto& model = f.structure->registry.get<Scene::ModelMatrixComponent>(line.entity);
        for (int i = 0; i < 16; ++i) {
            // The matrices are stored column by column, so element 3 is the bottom entry of the
            // first column. It holds no rotation, scale or translation of an affine matrix, and
            // the record need not repeat the model's value there.
            if (i != 3) {
                EXPECT_EQ(out[0].transform[i], model.m[i]) << i;
            }
        }
    }
    // The unscaled radius is taken from the record itself, so the check below tests only the
    // factor that lineScale brings.
    const float radius = columnLength(out[0], 0);
    f.edit([](entt::registry&, Scene::SceneContext& c) { c.lineScale = 2.0f; });
    out = gather();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(columnLength(out[0], 0), 2 * radius, 1e-6f);
    // The scale widens the line but must not stretch it: column 2 keeps the distance of 5 between
    // the end points.
    EXPECT_NEAR(columnLength(out[0], 2), 5.0f, 1e-5f);

    f.edit([&](entt::registry& r, Scene::SceneContext& c) {
        c.lineScale = 1.0f;
        // Three dashes and the two gaps between them split the length of 5 into five parts of 1.
        // Dash i covers 2i to 2i + 1, which puts the centres at 0.5, 2.5 and 4.5.
        r.get<Scene::LineDataComponent>(line.entity).fragments = 3;
    });
    out = gather();
    ASSERT_EQ(out.size(), 3u);
    const float at[] = {0.5f, 2.5f, 4.5f}; // 0.1, 0.5 and 0.9 of the way
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i].transform[14], at[i], 1e-5f);
        EXPECT_NEAR(columnLength(out[i], 2), 1.0f, 1e-5f); // a fifth of the length
        EXPECT_EQ(out[i].color, packRgba8(0, 1, 0, 1));
    }
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.get<Scene::LineDataComponent>(line.entity).fragments = 0; });
    EXPECT_TRUE(gather().empty()); // outside the model's range: nothing, and no runaway loop
}

namespace {

// A tetrahedron-like hull around `at`: four vertices and the listed edges.
entt::entity polyhedron(rendertest::Fixture& f, Vec3f at, std::vector<std::uint16_t> edges, float width = 0.05f)
{
    PolyhedronEntity p = f.structure->polyhedronManager.createPolyhedron();
    f.edit([&](entt::registry& r, Scene::SceneContext&) {
        r.get<Scene::CoordinateComponent>(p.entity) = {at.x, at.y, at.z};
        Scene::PolyhedronHullComponent hull;
        hull.vertices = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
        hull.edges = std::move(edges);
        hull.status = Scene::HullStatus::Built;
        r.emplace_or_replace<Scene::PolyhedronHullComponent>(p.entity, std::move(hull));
        r.emplace_or_replace<Scene::LineWidthComponent>(p.entity, width);
    });
    return p.entity;
}

} // namespace

TEST(PolyhedronGathering, EdgesVerticesAndDepthShift)
{
    rendertest::Fixture f;
    // Two polyhedra sharing the edge from (1, 0, 0) to (0, 1, 0); an index past the vertices is skipped.
    polyhedron(f, {0, 0, 0}, {0, 1, 0, 2, 0, 9});
    polyhedron(f, {0, 0, 0}, {0, 1});
    std::vector<InstanceRecord> edges, vertices;
    const auto input = selectPolyhedra(f.structure, true);
    ASSERT_EQ(input.size(), 2u);
    ASSERT_TRUE(gatherPolyhedronEdges(f.structure, input, edges));
    // The first hull gives two edges, as index 9 lies past its four vertices, and the second gives
    // one.
    ASSERT_EQ(edges.size(), 3u);
    // The shared edge from (1, 0, 0) to (0, 1, 0) is drawn twice, moved by k × 5e-7 along
    // (1, 1, 1), k counting the run's records: the two copies never coincide.
    std::vector<Vec3f> shared;
    // The other edge has its centre at (0.5, 0, 0.5) and drops out here. The tolerance is far
    // wider than the shift of a few 5e-7, so both moved copies still pass.
    for (const InstanceRecord& r : edges)
        if (near(centre(r), {0.5f, 0.5f, 0.0f}, 1e-5f))
            shared.push_back(centre(r));
    ASSERT_EQ(shared.size(), 2u);
    const float dx = shared[1].x - shared[0].x;
    // Floats just above 0.5 are about 6e-8 apart, so the difference is only roughly a multiple of
    // 5e-7. Rounding recovers the whole number of steps; its sign and size stay open, so the test
    // does not depend on which records come first.
    const float steps = std::round(dx / 5e-7f);
    EXPECT_GE(std::fabs(steps), 1.0f);
    EXPECT_NEAR(dx, steps * 5e-7f, 5e-8f);
    EXPECT_NEAR(shared[1].z - shared[0].z, dx, 5e-8f);
    ASSERT_TRUE(gatherPolyhedronVertices(f.structure, input, vertices));
    // Four vertices for each of the two hulls: equal positions are not merged, and vertices that
    // no listed edge uses are drawn too.
    ASSERT_EQ(vertices.size(), 8u);
    EXPECT_NEAR(vertices[0].transform[0], 1.001f * 0.05f, 1e-7f);
}

TEST(PolyhedronGathering, SkippedPolyhedraAndPasses)
{
    rendertest::Fixture f;
    const entt::entity zero = polyhedron(f, {0, 0, 0}, {0, 1}, 0.0f);
    const entt::entity unbuilt = polyhedron(f, {0, 0, 0}, {0, 1});
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.get<Scene::PolyhedronHullComponent>(unbuilt).status = Scene::HullStatus::Degenerate; });
    std::vector<InstanceRecord> out;
    // The selection goes by pass and does not drop these two, as the end of the test shows; the
    // gathering itself passes over the zero width and the unbuilt hull.
    ASSERT_TRUE(gatherPolyhedronEdges(f.structure, selectPolyhedra(f.structure, true), out));
    EXPECT_TRUE(out.empty());
    // A line colour with alpha 1.5 is not within 1e-8 of 1: transparent (unlike an atom's colour).
    StoreSwitch store(true);
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.emplace_or_replace<Scene::LineColorComponent>(zero, ColorRgba{0, 0, 0, 1.5f}); });
    const auto transparent = selectPolyhedra(f.structure, false);
    EXPECT_EQ(transparent, std::vector<std::uint32_t>{static_cast<std::uint32_t>(zero)});
    EXPECT_EQ(selectPolyhedra(f.structure, true), std::vector<std::uint32_t>{static_cast<std::uint32_t>(unbuilt)});
}

namespace {

// The steps are three vectors in a row, one per grid axis. Origin (1, 2, 3) plus shift (0.5, 0, 0)
// puts the first grid point at (1.5, 2, 3).
entt::entity surface(rendertest::Fixture& f, std::array<std::uint32_t, 3> n, std::array<double, 9> steps,
                     Scene::RepeatComponent repeat = {})
{
    return f.make<Scene::SurfaceComponent>([&](entt::registry& r, entt::entity e) {
        r.emplace<Scene::OriginComponent>(e, 1.0, 2.0, 3.0);
        r.emplace<Scene::SpatialShiftComponent>(e, 0.5, 0.0, 0.0);
        Scene::SurfaceGridSizeComponent size;
        std::copy(n.begin(), n.end(), size.n);
        r.emplace<Scene::SurfaceGridSizeComponent>(e, size);
        Scene::SurfaceGridVectorsComponent vectors;
        std::copy(steps.begin(), steps.end(), vectors.m);
        r.emplace<Scene::SurfaceGridVectorsComponent>(e, vectors);
        r.emplace<Scene::RepeatComponent>(e, repeat);
        r.emplace<Scene::LineWidthComponent>(e, 0.02f);
    });
}

} // namespace

TEST(SurfaceBoxGathering, BoxCoversTheRepeatedGrid)
{
    rendertest::Fixture f;
    // Skewed steps, different point counts per axis.
    const entt::entity skewed = surface(f, {11, 5, 3}, {0.1, 0, 0, 0.05, 0.2, 0, 0, 0, 0.3});
    Scene::RepeatComponent repeat;
    repeat.range[0][0] = -1;
    repeat.range[0][1] = 2;
    const entt::entity repeated = surface(f, {11, 5, 3}, {0.1, 0, 0, 0, 0.2, 0, 0, 0, 0.3}, repeat);
    ASSERT_EQ(selectSurfaceBoxes(f.structure, true).size(), 2u);
    // The ids are listed by hand to fix the order: corners 0 to 7 belong to the skewed surface, 8
    // to 15 to the repeated one.
    const std::vector<std::uint32_t> input = {static_cast<std::uint32_t>(skewed), static_cast<std::uint32_t>(repeated)};
    std::vector<InstanceRecord> edges, corners;
    ASSERT_TRUE(gatherSurfaceBoxEdges(f.structure, input, edges));
    ASSERT_TRUE(gatherSurfaceBoxCorners(f.structure, input, corners));
    EXPECT_EQ(edges.size(), 24u);
    ASSERT_EQ(corners.size(), 16u);
    // c1 = origin + shift + (nx − 1) × step x; c2 adds (ny − 1) × step y, which leans along x.
    EXPECT_TRUE(near(centre(corners[0]), {1.5f, 2.0f, 3.0f}));
    // Eleven points make ten steps: 1.5 + 10 × 0.1 = 2.5. For the next corner, four steps of
    // (0.05, 0.2) give 1.5 + 0.2 = 1.7 and 2 + 0.8 = 2.8.
    EXPECT_TRUE(near(centre(corners[1]), {2.5f, 2.0f, 3.0f}));
    EXPECT_TRUE(near(centre(corners[2]), {1.7f, 2.8f, 3.0f}));
    // Repeat (−1, 2) on x: three cells long, starting one cell before the origin.
    EXPECT_TRUE(near(centre(corners[8]), {0.5f, 2.0f, 3.0f}));
    // The range's upper end is 2 cells of length 1 past the start, 1.5 + 2 = 3.5.
    EXPECT_TRUE(near(centre(corners[9]), {3.5f, 2.0f, 3.0f}));
    // Surface corners take the line width as it is, without the factor 1.001 of box corners and
    // polyhedron vertices.
    EXPECT_FLOAT_EQ(corners[0].transform[0], 0.02f);
}

TEST(SurfaceBoxGathering, EmptyGridAndZeroWidth)
{
    rendertest::Fixture f;
    const entt::entity s = surface(f, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    std::vector<InstanceRecord> edges, corners;
    // A grid without points spans nothing: no edges (instead of a box of −1 cells), eight corners.
    ASSERT_TRUE(gatherSurfaceBoxEdges(f.structure, selectSurfaceBoxes(f.structure, true), edges));
    ASSERT_TRUE(gatherSurfaceBoxCorners(f.structure, selectSurfaceBoxes(f.structure, true), corners));
    EXPECT_TRUE(edges.empty());
    EXPECT_EQ(corners.size(), 8u);
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.get<Scene::LineWidthComponent>(s).width = 0.0f; });
    // The vector still holds the eight corners from above, so the empty result also shows that a
    // gathering clears its output first.
    ASSERT_TRUE(gatherSurfaceBoxCorners(f.structure, selectSurfaceBoxes(f.structure, true), corners));
    EXPECT_TRUE(corners.empty());
}

TEST(EdgeGathering, StructureGoneAndEmptyInput)
{
    // Declared outside the block so that it outlives the fixture and has expired when the calls
    // after the block use it.
    std::weak_ptr<Structure> gone;
    {
        rendertest::Fixture f;
        f.structure->boxManager.createBox();
        gone = f.structure;
        std::vector<InstanceRecord> out;
        EXPECT_TRUE(gatherLines(f.structure, {}, out));
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(selectBoxes(gone, true).empty());
    // Filled with three records beforehand, so that the check for an empty vector proves that a
    // failing gathering clears it. The false result sets a closed structure apart from one with
    // nothing to draw, which returns true.
    std::vector<InstanceRecord> out(3);
    EXPECT_FALSE(gatherBoxEdges(gone, {1, 2}, out, true));
    EXPECT_TRUE(out.empty());
}
