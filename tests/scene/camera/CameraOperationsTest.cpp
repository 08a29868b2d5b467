// The camera operations on a bare record: clamps, viewport fitting, projection toggling, pans.
#include "scene/camera/CameraOperations.h"

#include <gtest/gtest.h>

TEST(CameraOperations, ClampsAndToggles)
{
    struct AspectCase { float in, stored; };
    // Zero and negative ratios become 1, not the lower limit. Positive ones are held to 0.1 to 10,
    // so 25 is stored as 10 and 0.05 as 0.1.
    for (const AspectCase c : {AspectCase{0.0f, 1.0f}, {-2.0f, 1.0f}, {25.0f, 10.0f}, {0.05f, 0.1f}, {1.5f, 1.5f}}) {
        Scene::CameraData r;
        setAspectClamped(r, c.in);
        EXPECT_FLOAT_EQ(r.aspect, c.stored) << c.in;
    }
    struct FitCase { std::uint32_t width, height; float aspect; std::uint32_t wantWidth, wantHeight; };
    // A zero side is filled in from the other: 1000 · 1.5 = 1500 wide, 900 / 1.5 = 600 high. With
    // both zero there is nothing to derive from, and both stay zero.
    for (const FitCase c : {FitCase{0, 1000, 1.5f, 1500, 1000}, {900, 0, 1.5f, 900, 600}, {0, 0, 1.5f, 0, 0},
                            {0, 3, 0.5f, 2, 3}}) {   // 1.5 rounds away from zero
        Scene::CameraData r;
        r.viewportWidth = c.width;
        r.viewportHeight = c.height;
        fitViewportToAspect(r, c.aspect);
        EXPECT_EQ(r.viewportWidth, c.wantWidth);
        EXPECT_EQ(r.viewportHeight, c.wantHeight);
    }
    struct ToggleCase { std::int32_t in, out; };
    // Values past 1 fold back by parity: 2 gives 1 as 0 does, and 3 gives 0 as 1 does.
    for (const ToggleCase c : {ToggleCase{0, 1}, {1, 0}, {2, 1}, {3, 0}}) {
        Scene::CameraData r;
        r.projectionType = c.in;
        toggleProjection(r);
        EXPECT_EQ(r.projectionType, c.out) << c.in;
    }
    Scene::CameraData r;
    setOutlineWidthClamped(r, 7);
    EXPECT_EQ(r.outlineWidth, 3u);
    setFieldOfViewClamped(r, 5.0f);
    EXPECT_FLOAT_EQ(r.fieldOfView, 10.0f);
    setFieldOfViewClamped(r, 95.0f);
    EXPECT_FLOAT_EQ(r.fieldOfView, 90.0f);
}

TEST(CameraOperations, PansMoveEyeAndLookAtTogether)
{
    Scene::CameraData r;   // view vector (0, 0, 1): screen right is +x
    panLeft(r, 2.0f);
    EXPECT_FLOAT_EQ(r.position[0], -2.0f);
    EXPECT_FLOAT_EQ(r.lookAt[0], -2.0f);
    Scene::CameraData d;
    panBy(d, 1.0f, 1.0f);   // dy counts downwards
    EXPECT_FLOAT_EQ(d.position[0], 1.0f);
    EXPECT_FLOAT_EQ(d.position[1], -1.0f);
    EXPECT_FLOAT_EQ(d.lookAt[1], -1.0f);
    // A pan moves across the view, so the depth keeps its default of 25.
    EXPECT_FLOAT_EQ(d.position[2], 25.0f);
    Scene::CameraData m;
    m.panSpeed = 2.0f;
    // The distance is scaled by panSpeed and the eye looks down −z: 25 − 3 · 2 = 19, then back by
    // 1 · 2 to 21.
    moveForward(m, 3.0f);
    EXPECT_FLOAT_EQ(m.position[2], 19.0f);
    moveBackward(m, 1.0f);
    EXPECT_FLOAT_EQ(m.position[2], 21.0f);
    // The rotation steps hand back δ with the rotation factor and keep the Euler slot in step.
    Scene::CameraData s;
    s.rotationSpeed = 0.5f;
    EXPECT_FLOAT_EQ(rotationStepLeft(s, 10.0f), -5.0f);
    EXPECT_FLOAT_EQ(s.eulerAngles[0], -5.0f);
    // Result and slot differ in sign here: +5 comes back while slot 2 gets −5. For the left turn
    // both are −5.
    EXPECT_FLOAT_EQ(rotationStepRollLeft(s, 10.0f), 5.0f);
    EXPECT_FLOAT_EQ(s.eulerAngles[2], -5.0f);
}
