// The surface parameter record: inverse grid, colours, flags.
#include "render/SurfaceParameterRecord.h"

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/FrameDataHelpers.h"
#include "scene/KindComponents.h"

using namespace Tolmerand::Vulkan;

namespace {

// Makes a surface entity through the fixture, with nine step values copied row by row, a grid of 4
// × 5 × 6 and an iso value of 0.25. No opacity, colour or selection is set here, so a test that
// needs them adds them with edit().
entt::entity surface(rendertest::Fixture& f, std::array<double, 9> steps)
{
    return f.make<Scene::SurfaceComponent>([&](entt::registry& r, entt::entity e) {
        Scene::SurfaceGridVectorsComponent v;
        std::copy(steps.begin(), steps.end(), v.m);
        r.emplace<Scene::SurfaceGridVectorsComponent>(e, v);
        r.emplace<Scene::SurfaceGridSizeComponent>(e, Scene::SurfaceGridSizeComponent{{4, 5, 6}});
        r.emplace<Scene::IsoValueComponent>(e, 0.25f);
        r.emplace<Scene::UnionStyleComponent>(e, 1);
    });
}

} // namespace

TEST(SurfaceParameterRecord, GridInverse)
{
    rendertest::Fixture f;
    // Steps at right angles lie on the diagonal, so the inverse is the reciprocal of each: 0.5,
    // 0.25 and 2 give 2, 4 and 0.5.
    const SurfaceParameterRecord orthogonal = buildSurfaceParameterRecord({f.structure.get(), surface(f, {0.5, 0, 0, 0, 0.25, 0, 0, 0, 2})});
    EXPECT_EQ(orthogonal.skewedGrid, 0u);
    const float diagonal[9] = {2, 0, 0, 0, 4, 0, 0, 0, 0.5f};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(orthogonal.inverseGrid[i], diagonal[i]) << i;

    // Rows are the steps: M = [[1, 0, 0], [1, 1, 0], [0, 0, 1]], M⁻¹ = [[1, 0, 0], [−1, 1, 0], [0, 0, 1]],
    // stored column by column.
    const SurfaceParameterRecord skewed = buildSurfaceParameterRecord({f.structure.get(), surface(f, {1, 0, 0, 1, 1, 0, 0, 0, 1})});
    EXPECT_EQ(skewed.skewedGrid, 1u);
    // Indices 1 and 3 tell the storage order: row by row, the −1 would land at index 3 instead.
    EXPECT_FLOAT_EQ(skewed.inverseGrid[1], -1.0f);
    EXPECT_FLOAT_EQ(skewed.inverseGrid[3], 0.0f);

    // The third step is the sum of the first two, so the matrix has no inverse. The record then
    // holds nine zeros and is not marked as skewed, although the steps are not all at right
    // angles.
    const SurfaceParameterRecord coplanar = buildSurfaceParameterRecord({f.structure.get(), surface(f, {1, 0, 0, 0, 1, 0, 1, 1, 0})});
    EXPECT_EQ(coplanar.skewedGrid, 0u);
    for (float v : coplanar.inverseGrid)
        EXPECT_EQ(v, 0.0f);
}

TEST(SurfaceParameterRecord, ColoursOpacityAndFlags)
{
    rendertest::Fixture f;
    const entt::entity e = surface(f, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    f.edit([&](entt::registry& r, Scene::SceneContext& c) {
        c.surfacePositiveColor = {0.1f, 0.2f, 0.3f};
        c.surfaceNegativeColor = {0.4f, 0.5f, 0.6f};
        r.emplace<Scene::OpacityComponent>(e, 1.0f);
        r.emplace<Scene::SelectedComponent>(e);
    });
    SurfaceParameterRecord record = buildSurfaceParameterRecord({f.structure.get(), e});
    EXPECT_EQ(record.gridSize[2], 6u);
    // The negative lobe mirrors the helper's iso value of 0.25.
    EXPECT_FLOAT_EQ(record.negativeIsoValue, -0.25f);
    EXPECT_FLOAT_EQ(record.positiveColour[1], 0.2f); // no colour component: the structure's defaults
    EXPECT_FLOAT_EQ(record.negativeColour[2], 0.6f);
    EXPECT_FLOAT_EQ(record.negativeColour[3], 1.0f);
    EXPECT_EQ(record.opaque, 1u); // exactly 1.0 is opaque
    EXPECT_EQ(record.visible, 1u);
    EXPECT_EQ(record.modeIsOne, 1u);
    EXPECT_EQ(record.renderFlags, kRenderVisible | kRenderSelected | kRenderLit);
    EXPECT_EQ(record.entity, static_cast<std::uint32_t>(e));

    // The surface's own colour now wins over the structure's default, and the opacity becomes the
    // alpha of the colour.
    f.edit([&](entt::registry& r, Scene::SceneContext&) {
        auto& colours = r.emplace<Scene::SurfaceColorComponent>(e);
        colours.positive.r = 0.9f;
        r.get<Scene::OpacityComponent>(e).opacity = 0.4f;
        r.remove<Scene::VisibleComponent>(e);
    });
    // The record is a plain copy of the state at build time, so it must be built again to show the
    // edits.
    record = buildSurfaceParameterRecord({f.structure.get(), e});
    EXPECT_FLOAT_EQ(record.positiveColour[0], 0.9f);
    EXPECT_FLOAT_EQ(record.positiveColour[3], 0.4f);
    EXPECT_EQ(record.opaque, 0u);
    EXPECT_EQ(record.visible, 0u);
    // An empty argument still yields a record, one that is marked as not visible.
    EXPECT_EQ(buildSurfaceParameterRecord({}).visible, 0u);
}
