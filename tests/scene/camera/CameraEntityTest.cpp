// The camera handle on a structure's view: setters with their follow-up updates and the
// viewport-size rule.
#include "scene/camera/CameraEntity.h"

#include <gtest/gtest.h>

#include "../SceneFixture.h"
#include "scene/Components.h"
#include "scene/camera/CameraOperations.h"

namespace {

struct CameraEntityTest : ::testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
    CameraEntity camera = s.viewManager.createView();

    Scene::CameraData record() { return *camera.data(); }
};

}  // namespace

TEST_F(CameraEntityTest, ViewportSizeFollowsTheAspectUnlessFixed)
{
    camera.setViewportSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera.getAspect(), 1.7777778f);
    EXPECT_NEAR(record().halfWidth, record().halfHeight * 1.7777778f, 1e-5f);   // updated
    camera.setViewportSize(0, 1080);
    EXPECT_FLOAT_EQ(camera.getAspect(), 1.0f);
    camera.setFixedAspect(true);
    camera.setViewportSize(800, 200);
    EXPECT_FLOAT_EQ(camera.getAspect(), 1.0f);
    EXPECT_EQ(record().viewportWidth, 800u);
    EXPECT_EQ(record().viewportHeight, 200u);
}

TEST_F(CameraEntityTest, SettersRunTheirUpdates)
{
    // A pasted view's angle, as the paste command stores it, then the updates.
    camera.modify([](Scene::CameraData& r) { setFieldOfViewClamped(r, 5.0f); });
    camera.refresh();
    EXPECT_FLOAT_EQ(record().fieldOfView, 10.0f);
    EXPECT_FLOAT_EQ(record().distance, 25.0f);   // the distance stays, the extent follows
    EXPECT_NEAR(record().halfHeight, 25.0f * 0.087488666f, 1e-4f);
    camera.setGamma(0.0f);
    EXPECT_FLOAT_EQ(record().inverseGamma, 1.0f);
    camera.setGamma(2.0f);
    EXPECT_FLOAT_EQ(record().inverseGamma, 0.5f);

    camera.panLeft(2.0f);
    EXPECT_FLOAT_EQ(camera.getPosition()[0], -2.0f);
    EXPECT_FLOAT_EQ(camera.getLookAt()[0], -2.0f);

    // A look-at point stored alone leaves the derived fields until the next update.
    camera.modify([](Scene::CameraData& r) { r.lookAt[2] = 5.0f; });
    EXPECT_FLOAT_EQ(record().distance, 25.0f);
    camera.refresh();
    EXPECT_FLOAT_EQ(record().distance, 20.0f);

    // Moving forward past the look-at point leaves the eye exactly one unit above it.
    camera.modify([](Scene::CameraData& r) { moveForward(r, 100.0f); });
    camera.refresh();
    EXPECT_FLOAT_EQ(camera.getPosition()[2] - camera.getLookAt()[2], 1.0f);
    EXPECT_FLOAT_EQ(record().distance, 1.0f);
}

TEST_F(CameraEntityTest, EulerAngleChangeTurnsOnce)
{
    camera.refresh();
    camera.rotateEulerAngle(2, 30.0f);
    EXPECT_NEAR(record().eulerAngles[0], 30.0f, 1e-3f);
    EXPECT_NEAR(record().eulerAngles[2], 0.0f, 1e-3f);
    // Every update leaves a redraw request on the camera.
    std::shared_lock hold(s.lock);
    EXPECT_TRUE(s.registry.all_of<Scene::UpdateRequestComponent>(camera.entity));
}
