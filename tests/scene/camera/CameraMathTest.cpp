// The camera record's consistency rules: height rule, projections, Euler angles and quaternion.
#include "scene/camera/CameraMath.h"

#include <gtest/gtest.h>

namespace {

Scene::CameraData freshCamera(int projection)
{
    Scene::CameraData c;
    c.projectionType = projection;
    updateViewVector(c);
    rebuildCameraMatrices(c);
    wrapEulerAngles(c);
    return c;
}

TEST(CameraMath, FreshViewMatricesInBothProjections)
{
    const Scene::CameraData ortho = freshCamera(0);
    EXPECT_FLOAT_EQ(ortho.distance, 25.0f);
    EXPECT_NEAR(ortho.halfHeight, 6.69873f, 1e-5f);
    EXPECT_NEAR(ortho.halfWidth, 11.90885f, 1e-4f);
    EXPECT_NEAR(ortho.projection[0], -0.0839711f, 1e-6f);
    EXPECT_NEAR(ortho.projection[5], 0.149282f, 1e-6f);
    EXPECT_NEAR(ortho.projection[10], 0.000200004f, 1e-9f);
    EXPECT_NEAR(ortho.projection[14], 1.00002f, 1e-6f);
    const Scene::CameraData persp = freshCamera(1);
    EXPECT_NEAR(persp.projection[0], -2.09928f, 1e-5f);
    EXPECT_NEAR(persp.projection[5], 3.73205f, 1e-5f);
    EXPECT_NEAR(persp.projection[10], 2.00004e-5f, 1e-10f);
    EXPECT_NEAR(persp.projection[14], 0.100002f, 1e-6f);
    // Reversed depth: the near plane maps to 1, the far plane to 0.
    for (const Scene::CameraData* c : {&ortho, &persp}) {
        for (const auto& [z, depth] : {std::pair{25.0f - c->nearPlane, 1.0f}, std::pair{25.0f - c->farPlane, 0.0f}}) {
            const float* m = c->viewProjection;
            const float clipZ = m[2] * 0 + m[6] * 0 + m[10] * z + m[14];
            const float clipW = m[3] * 0 + m[7] * 0 + m[11] * z + m[15];
            EXPECT_NEAR(clipZ / clipW, depth, 1e-4f);
        }
    }
}

TEST(CameraMath, HeightRuleAndDegenerateView)
{
    Scene::CameraData c;
    c.position[2] = 0.2f;
    updateViewVector(c);
    EXPECT_FLOAT_EQ(c.position[2], 1.0f);
    EXPECT_FLOAT_EQ(c.distance, 1.0f);
    rebuildCameraMatrices(c);
    EXPECT_FLOAT_EQ(c.view[0], -1.0f);   // eye straight above: diag(−1, −1, 1)
    EXPECT_FLOAT_EQ(c.view[5], -1.0f);
    EXPECT_FLOAT_EQ(c.view[10], 1.0f);
}

TEST(CameraMath, AnglesAndQuaternion)
{
    Scene::CameraData c = freshCamera(0);
    EXPECT_FLOAT_EQ(c.rotation[3], 1.0f);
    rotateView(c, {1, 0, 0}, 30.0f);
    rebuildCameraMatrices(c);
    wrapEulerAngles(c);
    EXPECT_NEAR(c.eulerAngles[0], 180.0f, 1e-3f);
    EXPECT_NEAR(c.eulerAngles[1], 30.0f, 1e-3f);
    EXPECT_NEAR(c.eulerAngles[2], 180.0f, 1e-3f);
    EXPECT_NEAR(c.rotation[0], -0.258819f, 1e-5f);
    EXPECT_NEAR(c.rotation[3], 0.965926f, 1e-5f);

    c.eulerAngles[0] = -30.0f;
    c.eulerAngles[1] = 725.0f;
    c.eulerAngles[2] = 1e30f;
    wrapEulerAngles(c);
    EXPECT_NEAR(c.eulerAngles[0], 330.0f, 1e-4f);
    EXPECT_NEAR(c.eulerAngles[1], 5.0f, 1e-4f);
    EXPECT_GE(c.eulerAngles[2], 0.0f);
    EXPECT_LT(c.eulerAngles[2], 360.0f);
}

TEST(CameraMath, FieldOfViewKeepingExtent)
{
    Scene::CameraData c = freshCamera(0);
    fovKeepingExtent(c, 60.0f);
    EXPECT_NEAR(c.distance, 11.6025f, 1e-3f);
    EXPECT_NEAR(c.position[2], 25.0f - 13.3975f, 1e-3f);
    fovKeepingExtent(c, 120.0f);
    EXPECT_FLOAT_EQ(c.fieldOfView, 90.0f);
}

}  // namespace
