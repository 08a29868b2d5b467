// Continuous rotation: one step per tick about the camera's, the Cartesian or the cell axes.
#include "scene/camera/SceneRotation.h"

#include <cmath>

#include <gtest/gtest.h>

#include "../SceneFixture.h"
#include "scene/camera/CameraEntity.h"
#include "scene/camera/CameraManager.h"

namespace {

struct SceneRotationTest : ::testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
    std::shared_ptr<Structure> shared = doc.list.structures.front();
    CameraEntity camera = s.viewManager.createView();

    void SetUp() override { camera.refresh(); }
    Scene::SceneRotationComponent& rotation() { return getSceneRotation(s); }
    // R(row, column) of the camera's view rotation.
    float r(int row, int column) { return camera.data()->viewRotation[4 * column + row]; }
    bool unturned()
    {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                if (std::abs(r(row, col) - (row == col ? 1.0f : 0.0f)) > 1e-6f)
                    return false;
        return true;
    }
};

constexpr float kOneDegree = 3.14159265f / 180.0f;

}  // namespace

TEST_F(SceneRotationTest, CameraAxesTurnBySixtiethOfTheSpeed)
{
    stepSceneRotation(shared);
    EXPECT_TRUE(unturned());   // defaults turn nothing

    rotation().speed[0] = 60.0f;
    stepSceneRotation(shared);
    // 1° about (0, −1, 0): R = Rot((0, −1, 0), 1°), so R(0, 2) = −sin 1°.
    EXPECT_NEAR(r(0, 0), std::cos(kOneDegree), 1e-6f);
    EXPECT_NEAR(r(0, 2), -std::sin(kOneDegree), 1e-6f);

    rotation().paused = true;
    const float before = r(0, 2);
    stepSceneRotation(shared);
    EXPECT_FLOAT_EQ(r(0, 2), before);
}

TEST_F(SceneRotationTest, IndexOneTurnsTheSameWayInBothFrames)
{
    rotation().speed[1] = 60.0f;
    stepSceneRotation(shared);
    const float cameraFrame = r(1, 2);
    EXPECT_NEAR(cameraFrame, std::sin(kOneDegree), 1e-6f);   // −1° about (1, 0, 0)

    scenetest::Document other;
    Structure& t = other.add();
    CameraEntity view = t.viewManager.createView();
    view.refresh();
    getSceneRotation(t).speed[1] = 60.0f;
    getSceneRotation(t).axes = 1;
    stepSceneRotation(other.list.structures.front());
    EXPECT_NEAR(view.data()->viewRotation[4 * 2 + 1], cameraFrame, 1e-6f);
}

TEST_F(SceneRotationTest, ThingsThatTurnNothing)
{
    struct Case { const char* name; float speed; std::uint8_t axes; };
    for (const Case c : {Case{"tiny speed", 5e-9f, 0}, Case{"unknown axes", 60.0f, 3}}) {
        rotation() = Scene::SceneRotationComponent{};
        rotation().speed[0] = c.speed;
        rotation().axes = c.axes;
        stepSceneRotation(shared);
        EXPECT_TRUE(unturned()) << c.name;
    }
    // Cell axes without a valid cell fall back to the Cartesian directions.
    rotation() = Scene::SceneRotationComponent{};
    rotation().speed[2] = 60.0f;
    rotation().axes = 2;
    stepSceneRotation(shared);
    EXPECT_NEAR(r(0, 1), std::sin(kOneDegree), 1e-5f);   // 1° about (0, 0, −1)
}

TEST_F(SceneRotationTest, StructureAxesCombineIntoOneTurn)
{
    // Three axes at once, with a near-identity product whose cosine may round past 1: never NaN.
    rotation().speed[0] = rotation().speed[1] = rotation().speed[2] = 1e-3f;
    rotation().axes = 1;
    stepSceneRotation(shared);
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(camera.data()->viewRotation[i])) << i;
    rotation().speed[0] = rotation().speed[1] = rotation().speed[2] = 60.0f;
    Scene::CameraData start = *camera.data();
    stepSceneRotation(shared);
    // The combined turn's angle equals the angle of the product of the three 1° rotations.
    const Mat3f m = [] {
        Mat3f p;
        const Vec3f axes[3] = {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
        for (const Vec3f& a : axes) {
            const Mat3f q = rotationMatrix3fAxisAngle(a, 1.0f);
            Mat3f n;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 3; ++col) {
                    float sum = 0.0f;
                    for (int k = 0; k < 3; ++k)
                        sum += p.at(row, k) * q.at(k, col);
                    n.at(row, col) = sum;
                }
            p = n;
        }
        return p;
    }();
    const Scene::CameraData& end = *camera.data();
    // Relative turn: R_end·R_startᵀ has the trace of M.
    float trace = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            trace += end.viewRotation[4 * k + i] * start.viewRotation[4 * k + i];
    EXPECT_NEAR(trace, m.at(0, 0) + m.at(1, 1) + m.at(2, 2), 1e-5f);
}
