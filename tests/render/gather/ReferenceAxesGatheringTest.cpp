// Reference axes: the arrow mesh of each axes object, its parameter block (commands, colours,
// style values) and when the gathering leaves a record alone.
#include <gtest/gtest.h>

#include <cstring>

#include "../../vulkan/VulkanTestHost.h"
#include "../RenderFixture.h"
#include "render/gather/ReferenceAxesGathering.h"
#include "scene/KindComponents.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

class ReferenceAxesGatheringTest : public testing::Test {
protected:
    // A fatal failure here skips the test body, but TearDown still runs, then with an empty map.
    void SetUp() override { ASSERT_TRUE(host.bringUp()); }
    void TearDown() override
    {
        // The buffers must go while the host is still up. The message count is read afterwards, so
        // that complaints raised by destroying them fail the test as well.
        Vk::destroyAxesBuffers(axes);
        EXPECT_EQ(QuorvinTest::validationMessages.load(), 0) << QuorvinTest::lastValidationMessage;
    }
    entt::entity makeAxes(float arrowSize, float length, float width)
    {
        return f.make<Scene::AxesComponent>([&](entt::registry& r, entt::entity e) {
            Scene::AxesStyleComponent style;
            style.arrowSize = arrowSize;
            style.length = length;
            style.width = width;
            r.emplace<Scene::AxesStyleComponent>(e, style);
            r.emplace<Scene::AxesColorComponent>(e);
            r.emplace<Scene::AxesRotationsComponent>(e);
            r.emplace<Scene::AxesTypeComponent>(e);
            r.emplace<Scene::UnionStyleComponent>(e, 2);
        });
    }
    // Returns true when the record was written and false when it was left alone. The same map
    // serves every call of a test, so a later call meets the record of the earlier one.
    bool gather(entt::entity e, std::uint8_t dirty = 0)
    {
        return Vk::gatherReferenceAxes(&host.context, axes, dirty, *f.structure, {e});
    }
    Vk::AxesRenderRecord& record(entt::entity e) { return *axes.at(static_cast<std::uint32_t>(e)); }

    QuorvinTest::VulkanTestHost host;
    rendertest::Fixture f;
    Vk::AxesBufferMap axes;
};

} // namespace

TEST_F(ReferenceAxesGatheringTest, ArrowMeshAndParameterBlock)
{
    const entt::entity e = makeAxes(1.0f, 1.0f, 0.1f);
    ASSERT_TRUE(gather(e));
    const Vk::AxesRenderRecord& r = record(e);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.meshData.data.size(), 160u);
    EXPECT_EQ(r.meshIndices.indices32.size(), 456u);
    float zMin = 1e9f, zMax = -1e9f, rMax = 0.0f;
    for (const Vk::AxesVertex& v : r.meshData.data) {
        zMin = std::min(zMin, v.position[2]);
        zMax = std::max(zMax, v.position[2]);
        rMax = std::max(rMax, std::hypot(v.position[0], v.position[1]));
    }
    EXPECT_NEAR(zMin, 0.0f, 1e-6f);
    // The shaft's length of 1 plus the head's 0.2 gives the tip at 1.2.
    EXPECT_NEAR(zMax, 1.2f, 1e-6f);
    // The farthest vertex lies at 0.1 × √½ from the z axis, the same value as the block's
    // shaftRadius.
    EXPECT_NEAR(rMax, 0.0707107f, 1e-6f);

    const Vk::AxesParameterBlock& b = r.block;
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The words follow Vulkan's indexed indirect draw command: index count, instance count,
        // first index, vertex offset, first instance. All three axes draw the one mesh, and the
        // first instance i tells them apart.
        EXPECT_EQ(b.commands[i][0], 456u);
        EXPECT_EQ(b.commands[i][1], 1u);
        EXPECT_EQ(b.commands[i][4], i);
    }
    EXPECT_FLOAT_EQ(b.colours[0][0], 1.0f); // red x axis
    EXPECT_FLOAT_EQ(b.colours[2][2], 1.0f); // blue z axis
    EXPECT_EQ(b.entity, static_cast<std::uint32_t>(e));
    EXPECT_EQ(b.renderFlags & 1u, 1u);
    EXPECT_FLOAT_EQ(b.headLength, 0.2f);
    EXPECT_FLOAT_EQ(b.headScale, 0.70710677f);
    EXPECT_FLOAT_EQ(b.length, 1.0f);
    EXPECT_FLOAT_EQ(b.shaftRadius, 0.070710677f);
    EXPECT_EQ(b.style, 2);
    EXPECT_FLOAT_EQ(r.screenExtent, 60.0f);
    EXPECT_TRUE(r.opaque);
    EXPECT_EQ(std::memcmp(r.parameters.block.data(), &b, 244), 0);
    EXPECT_NE(r.parameters.deviceAddress, 0u);

    EXPECT_FALSE(gather(e)) << "nothing asked, nothing dirty";
    EXPECT_TRUE(gather(e, 1)) << "the view's dirty flag rewrites the block";
}

TEST_F(ReferenceAxesGatheringTest, VisibilityShownBytesAndTransparency)
{
    const entt::entity e = makeAxes(3.0f, 2.5f, 0.12f);
    ASSERT_TRUE(gather(e));
    // The handle is copied out now, because the record is updated in place by the next gathering.
    const VkBuffer mesh = record(e).meshData.buffer;
    f.edit([&](entt::registry& r, Scene::SceneContext&) {
        r.remove<Scene::VisibleComponent>(e);
        // Removing the component alone would leave the record as it was; the request is what makes
        // the next gathering rewrite it.
        r.emplace_or_replace<Scene::UpdateRequestComponent>(e, 2);
    });
    ASSERT_TRUE(gather(e));
    // Hiding works through the instance counts: each command stays in the block but draws 0
    // instances, and the mesh buffer is not replaced.
    EXPECT_EQ(record(e).meshData.buffer, mesh) << "an appearance request keeps the geometry";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(record(e).block.commands[i][1], 0u);
    // The gathering consumes the request, so it is served once and does not cause a rewrite on
    // each later call.
    EXPECT_EQ(f.structure->registry.try_get<Scene::UpdateRequestComponent>(e), nullptr);

    f.edit([&](entt::registry& r, Scene::SceneContext&) {
        // A plain emplace is allowed only because the component was removed above; EnTT does not
        // permit it on an entity that already has one.
        r.emplace<Scene::VisibleComponent>(e);
        r.get<Scene::AxesTypeComponent>(e).arrows[1] = 0;
        r.get<Scene::AxesColorComponent>(e).colors[2].a = 0.5f;
        r.emplace_or_replace<Scene::UpdateRequestComponent>(e, 1);
    });
    ASSERT_TRUE(gather(e));
    const Vk::AxesRenderRecord& r = record(e);
    EXPECT_EQ(r.block.commands[0][1], 1u);
    // Only the arrow switched off loses its instance; its neighbours keep theirs.
    EXPECT_EQ(r.block.commands[1][1], 0u);
    EXPECT_EQ(r.block.commands[2][1], 1u);
    // One axis with alpha 0.5 is enough to take the whole record out of the opaque pass, as the
    // three share one record.
    EXPECT_FALSE(r.opaque);
    EXPECT_TRUE(r.complete());
}
