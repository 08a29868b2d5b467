// Vector gathering: shaft and head records of every arrow type on vectors along +z.
#include "render/gather/VectorGathering.h"

#include <gtest/gtest.h>

#include "../RenderFixture.h"
#include "render/FrameDataHelpers.h"
#include "scene/bonds/BondComponents.h"
#include "settings/RendererSettings.h"

using namespace Tolmerand::Vulkan;
using rendertest::columnLength;

namespace {

// A vector at the origin along +z of length H, shaft radius 0.1, head length 0.2 and head
// radius parameter √2 × 0.1 × 1.5.
entt::entity vector(rendertest::Fixture& f, VectorType type, float H)
{
    return f.make<Scene::VectorComponent>([&](entt::registry& r, entt::entity e) {
        r.emplace<Scene::CoordinateComponent>(e);
        r.emplace<Scene::NormalizedDirectionComponent>(e, 0.0f, 0.0f, 1.0f);
        r.emplace<Scene::LengthComponent>(e, H);
        r.emplace<Scene::RotationMatrixComponent>(e);
        r.emplace<Scene::WidthComponent>(e, 0.1f);
        r.emplace<Scene::LengthScaleComponent>(e, 1.0f);
        // Both head scales multiply the shaft width: 2 × 0.1 gives the head length 0.2, and 1.5 ×
        // 0.1 the head radius 0.15 that the heads are checked against.
        r.emplace<Scene::HeadLengthScaleComponent>(e, 2.0f);
        r.emplace<Scene::HeadWidthScaleComponent>(e, 1.5f);
        r.emplace<Scene::UnionStyleComponent>(e, static_cast<std::int32_t>(type));
        r.emplace<Scene::ColorComponent>(e, ColorRgba{1, 1, 0, 1});
    });
}

// A negative length is a head turned to point along −z, as at the tail of a double-headed vector.
struct Piece { float centreZ; float length; }; // signed length along z (column 2's z)

} // namespace

// Each case gathers the shafts and heads of one vector and reads the column-major transforms back:
// element 14 is the centre's z, element 10 the signed length.
TEST(VectorGathering, ShaftsAndHeadsByType)
{
    struct Case {
        VectorType type;
        float H;
        std::vector<Piece> shafts;
        std::vector<Piece> heads;
        // Shrink factor of the head's width once the vector is shorter than its head: H 0.1 over
        // head length 0.2 gives 0.5.
        float headScale; // J
    };
    // With H = 1 and h = 0.2 a single head spans z 0.8 to 1 (centre 0.9) and leaves a shaft of 0.8
    // centred at 0.4. The centred types shift this by −H/2, so 0.4 becomes −0.1 and 0.9 becomes
    // 0.4. Records are compared by index, so the head at the tip must come before the one at the
    // tail.
    const Case cases[] = {
        {VectorType::NoArrowhead, 1.0f, {{0.5f, 1.0f}}, {}, 1},
        {VectorType::SingleHeaded, 1.0f, {{0.4f, 0.8f}}, {{0.9f, 0.2f}}, 1},
        {VectorType::DoubleHeaded, 1.0f, {{0.5f, 0.6f}}, {{0.9f, 0.2f}, {0.1f, -0.2f}}, 1},
        {VectorType::SingleHeadedCentered, 1.0f, {{-0.1f, 0.8f}}, {{0.4f, 0.2f}}, 1},
        {VectorType::DoubleHeadedCentered, 1.0f, {{0.0f, 0.6f}}, {{0.4f, 0.2f}, {-0.4f, -0.2f}}, 1},
        {VectorType::NoArrowheadCentered, 1.0f, {{0.0f, 1.0f}}, {}, 1},
        {VectorType::DoubleHeaded, 0.3f, {}, {{0.2f, 0.2f}, {0.1f, -0.2f}}, 1},  // h < H < 2h: no shaft
        {VectorType::DoubleHeaded, 0.1f, {}, {{0.05f, 0.1f}}, 0.5f},            // H < h: one shrunken head
        {VectorType::SingleHeaded, 0.0f, {}, {{0.0f, 0.0f}}, 0.0f},             // zero length: a zero-size head
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case holds a single vector, so the record counts belong to it
        // alone.
        rendertest::Fixture f;
        const entt::entity e = vector(f, c.type, c.H);
        const std::string what = "type " + std::to_string(static_cast<int>(c.type)) + " H " + std::to_string(c.H);
        std::vector<InstanceRecord> shafts, heads;
        ASSERT_TRUE(gatherVectorShafts(f.structure, selectVectorShafts(f.structure, true), shafts));
        ASSERT_TRUE(gatherVectorHeads(f.structure, selectVectorHeads(f.structure, true), heads));
        // The counts must stop the test on a mismatch, because the loops below index the expected
        // pieces by record number.
        ASSERT_EQ(shafts.size(), c.shafts.size()) << what;
        ASSERT_EQ(heads.size(), c.heads.size()) << what;
        for (std::size_t i = 0; i < shafts.size(); ++i) {
            EXPECT_NEAR(shafts[i].transform[14], c.shafts[i].centreZ, 1e-6f) << what;
            EXPECT_NEAR(shafts[i].transform[10], c.shafts[i].length, 1e-6f) << what;
            EXPECT_NEAR(columnLength(shafts[i], 0), 0.1f, 1e-7f) << what;
            EXPECT_EQ(shafts[i].entity, static_cast<std::uint32_t>(e));
        }
        for (std::size_t i = 0; i < heads.size(); ++i) {
            EXPECT_NEAR(heads[i].transform[14], c.heads[i].centreZ, 1e-6f) << what << " head " << i;
            EXPECT_NEAR(heads[i].transform[10], c.heads[i].length, 1e-6f) << what << " head " << i;
            // The cone's base radius 0.70710677 × a' is the head width × r, scaled by J.
            EXPECT_NEAR(columnLength(heads[i], 1) * 0.70710677f, 0.15f * c.headScale, 1e-6f) << what;
            EXPECT_EQ(heads[i].flagWord() >> 16, kRenderVisible | kRenderLit);
        }
    }
}

TEST(VectorGathering, PassTestAndMissingStructure)
{
    rendertest::Fixture f;
    const entt::entity e = vector(f, VectorType::SingleHeaded, 1.0f);
    rendererSettings().setFeature(RendererFeature::AlphaBuffer, true);
    EXPECT_EQ(selectVectorShafts(f.structure, true).size(), 1u);
    // Alpha 1 was selected with true; 1.5 is not and is selected with false instead, so a value
    // above 1 does not count as opaque.
    f.edit([&](entt::registry& r, Scene::SceneContext&) { r.get<Scene::ColorComponent>(e).color.a = 1.5f; });
    EXPECT_TRUE(selectVectorShafts(f.structure, true).empty());
    EXPECT_EQ(selectVectorHeads(f.structure, false).size(), 1u);
    rendererSettings().setFeature(RendererFeature::AlphaBuffer, false);
    // Starts with one stale record, so that the last check proves a failed gather clears its
    // output.
    std::vector<InstanceRecord> out(1);
    EXPECT_FALSE(gatherVectorHeads(std::weak_ptr<Structure>(), {1}, out));
    EXPECT_TRUE(out.empty());
}
