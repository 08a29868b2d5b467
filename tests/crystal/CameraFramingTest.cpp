// Framing a camera on the visible objects and the default view orientation.
#include "crystal/FitCameraCommand.h"
#include "scene/PoolResortCommands.h"
#include "crystal/ResetViewCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>

#include "PeriodicFixture.h"
#include "scene/Components.h"
#include "scene/labels/LabelManager.h"
#include "scene/surfaces/SurfaceEntity.h"
#include "scene/camera/CameraEntity.h"
#include "scene/lines/LineManager.h"
#include "scene/vectors/VectorManager.h"

namespace {

using periodictest::setCell;

float length(const std::array<float, 3>& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// The returned CameraEntity works as a handle, not a snapshot: tests keep a const copy, run a
// command on its entity and then read the moved position through that copy.
CameraEntity perspectiveView(Structure& s)
{
    CameraEntity view = s.viewManager.createView();
    const CameraEntity& camera = view;
    camera.setProjectionType(1);
    return camera;
}

// Where the perspective camera of a fresh structure that `build` fills stands after an Always fit.
std::array<float, 3> fittedPosition(const std::function<void(Structure&)>& build)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    build(s);
    // Requested after build has added its entities and before the fit runs, so the builders passed
    // in need not ask for it themselves.
    requestPoolResort(s);
    const CameraEntity camera = perspectiveView(s);
    FitCameraCommand fit;
    fit.camera = camera.entity;
    fit.mode = static_cast<std::uint8_t>(FitCameraMode::Always);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(fit.execute(s));
    // Returned by value, since the document and the camera in it end with this function.
    return camera.getPosition();
}

TEST(FitCameraCommand, ModesAndRefusals)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const CameraEntity camera = perspectiveView(s);
    FitCameraCommand fit;
    fit.camera = camera.entity;
    // Mode 0 succeeds although the structure is still empty; mode 1 on the same structure reports
    // false, so the order of these checks before createAtom matters.
    fit.mode = 0;
    EXPECT_TRUE(fit.execute(s));
    fit.mode = 1;
    EXPECT_FALSE(fit.execute(s));   // nothing visible
    fit.margin = 0.41f;
    EXPECT_FALSE(fit.execute(s));
    s.atomManager.createAtom(6, {0, 0, 0}, "C", AtomKind::SceneAtom);
    fit.margin = 0.4f;
    EXPECT_TRUE(fit.execute(s));
    // Mode, margin and atom are those of the successful run above, so the refusal can only come
    // from the entity, which has no camera data.
    fit.camera = s.createEntity();   // not a camera
    EXPECT_FALSE(fit.execute(s));
}

TEST(FitCameraCommand, SingleAtomEndsTenAngstromAwayAndRepeatingDoesNotMove)
{
    // The second pass replaces the perspective type set by perspectiveView with 0, so both
    // projections must end at the same distance.
    for (const int projection : {1, 0}) {
        SCOPED_TRACE(projection);
        scenetest::Document doc;
        Structure& s = doc.add();
        s.atomManager.createAtom(6, {0, 0, 0}, "C", AtomKind::SceneAtom);
        CameraEntity camera = perspectiveView(s);
        camera.setProjectionType(projection);
        FitCameraCommand fit;
        fit.camera = camera.entity;
        EXPECT_TRUE(fit.execute(s));
        // The atom sits at the origin, so the length of the position is the distance between
        // camera and atom.
        EXPECT_NEAR(length(camera.getPosition()), 10.0f, 1e-4f);
        const std::array<float, 3> before = camera.getPosition();
        EXPECT_TRUE(fit.execute(s));
        // Compared without tolerance: a fit from an already fitted position must return the same
        // floats, or repeated fits would creep.
        EXPECT_EQ(camera.getPosition(), before);
    }
}

TEST(FitCameraCommand, OutlineTouchesTheMargin)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    for (const double x : {-20.0, 20.0})
        s.atomManager.createAtom(6, {x, 0, 0}, "C", AtomKind::SceneAtom);
    const CameraEntity camera = perspectiveView(s);
    FitCameraCommand fit;
    fit.camera = camera.entity;
    fit.mode = static_cast<std::uint8_t>(FitCameraMode::OnlyCloser);   // has to go farther: stays
    EXPECT_TRUE(fit.execute(s));
    // The untouched starting height of a new camera. The Always run below needs this start to show
    // that the same scene does move it.
    EXPECT_FLOAT_EQ(camera.getPosition()[2], 25.0f);
    fit.mode = static_cast<std::uint8_t>(FitCameraMode::Always);
    EXPECT_TRUE(fit.execute(s));
    // The outer edge of each atom (radius 0.306 from the test services) at 90 % of the half width.
    float mvp[16], pv[16];
    (void)camera.modify([&](Scene::CameraData& c) {
        // The data are reached through the callback's reference, so both matrices are copied out
        // for the arithmetic after it.
        std::copy(std::begin(c.modelViewProjection), std::end(c.modelViewProjection), mvp);
        std::copy(std::begin(c.viewProjection), std::end(c.viewProjection), pv);
    });
    // Clip coordinates of the atom centre (20, 0, 0, 1) with column-major matrices: elements 0 and
    // 3 multiply x, 12 and 15 are the translation. The radius then adds 0.306·|pv[0]| to the clip
    // x, and dividing by w gives the share of the half width.
    const float clipX = mvp[0] * 20.0f + mvp[12], clipW = mvp[3] * 20.0f + mvp[15];
    EXPECT_NEAR((std::abs(clipX) + 0.306f * std::abs(pv[0])) / clipW, 0.9f, 1e-4f);
}

// A vector frames by its two end points: a centred vector 40 Å long as a line between the same
// points, and a vector alone is something to frame.
TEST(FitCameraCommand, VectorsFrameByTheirEndPoints)
{
    const auto fittedDistance = [](const std::function<void(Structure&)>& build) {
        return length(fittedPosition(build));
    };
    const float byVector = fittedDistance([](Structure& s) {
        VectorEntity v = s.vectorManager.createVector({0, 0, 0}, {1, 0, 0});
        // Taken after createVector and released when the lambda ends, so fittedPosition goes on to
        // the resort request and the fit without this lock.
        std::unique_lock hold(s.lock);
        v.setType(4);
        v.setLength(40.0);
    });
    const float byLine = fittedDistance(
        [](Structure& s) { s.lineManager.createLine({-20, 0, 0}, {20, 0, 0}, ColorRgba{1, 1, 1, 1}, 0.1f); });
    // An absolute bound beside the comparison, which two equally wrong fits would also pass: 20 is
    // half the vector's length.
    EXPECT_GT(byVector, 20.0f);
    EXPECT_NEAR(byVector, byLine, 1e-3f);
}

TEST(ResetViewCommand, OrthorhombicLooksDownTheShortestAxis)
{
    struct Case {
        double a, b, c;
        Vec3f direction, right;
    };
    // The direction follows the shortest edge, while right is the first remaining axis in the
    // order a, b, c and not the shorter one: for 5, 4, 3 the view goes along c and right is a,
    // although b is shorter.
    const Case cases[] = {
        {3, 4, 5, {1, 0, 0}, {0, 1, 0}},
        {4, 3, 5, {0, 1, 0}, {1, 0, 0}},
        {5, 4, 3, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        scenetest::Document doc;
        Structure& s = doc.add();
        setCell(s, 1600, c.a, c.b, c.c);
        // No atom is created here; the box is the one object the test adds to the structure.
        const entt::entity box = s.createEntity();
        {
            std::unique_lock hold(s.lock);
            s.registry.emplace<Scene::BoxComponent>(box);
        }
        const ViewOrientation o = defaultViewOrientation(s);
        const Mat3f& m = o.rotation;
        // Row 2 of the rotation holds the view direction and row 0 the right direction, each as
        // components in structure coordinates.
        EXPECT_NEAR(m.at(2, 0), c.direction.x, 1e-6f);
        EXPECT_NEAR(m.at(2, 1), c.direction.y, 1e-6f);
        EXPECT_NEAR(m.at(2, 2), c.direction.z, 1e-6f);
        EXPECT_NEAR(m.at(0, 0), c.right.x, 1e-6f);
        EXPECT_NEAR(m.at(0, 1), c.right.y, 1e-6f);
        // The middle of the cell: for a = 3 the centre lies at x = 1.5.
        EXPECT_NEAR(o.centre.x, c.a / 2, 1e-5f);
        EXPECT_NEAR(o.centre.z, c.c / 2, 1e-5f);
    }
}

TEST(ResetViewCommand, PrincipalAxesSnapWithinTenDegrees)
{
    for (const float degrees : {9.9f, 11.0f}) {
        SCOPED_TRACE(degrees);
        scenetest::Document doc;
        Structure& s = doc.add();
        const float t = degrees * 3.1415927f / 180.0f;
        // Three pairs with different half extents, 3, 1.5 and 0.5, keep the principal axes
        // distinct; equal extents would leave their directions undetermined.
        const float points[6][3] = {{3, 0, 0}, {-3, 0, 0}, {0, 1.5f, 0}, {0, -1.5f, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}};
        // Turns the points about z: at 9.9° the point (3, 0, 0) goes to about (2.955, 0.516, 0).
        for (const auto& p : points)
            s.atomManager.createAtom(6,
                                     {std::cos(t) * p[0] - std::sin(t) * p[1], std::sin(t) * p[0] + std::cos(t) * p[1], p[2]},
                                     "C", AtomKind::SceneAtom);
        const ViewOrientation o = defaultViewOrientation(s);
        bool snapped = true;
        // A snapped matrix holds exact zeros and ones, so no tolerance is used. An 11° tilt leaves
        // entries such as cos 11° ≈ 0.98 and fails the test.
        for (const float v : o.rotation.m)
            snapped = snapped && (v == 0.0f || v == 1.0f || v == -1.0f);
        EXPECT_EQ(snapped, degrees < 10.0f);
        EXPECT_NEAR(o.centre.x, 0.0f, 1e-4f);
    }
}

TEST(ResetViewCommand, AppliesTheOrientationAndFrames)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    s.atomManager.createAtom(6, {5, 5, 5}, "C", AtomKind::SceneAtom);
    s.atomManager.createAtom(6, {7, 5, 5}, "C", AtomKind::SceneAtom);
    const CameraEntity camera = perspectiveView(s);
    ResetViewCommand reset;
    // Run before the camera is set: without one the command reports false.
    EXPECT_FALSE(reset.execute(s));
    reset.camera = camera.entity;
    EXPECT_TRUE(reset.execute(s));
    const std::array<float, 3> look = camera.getLookAt();
    // The midpoint of the two atoms, (5 + 7) / 2 = 6, with y unchanged at 5.
    EXPECT_NEAR(look[0], 6.0f, 1e-4f);
    EXPECT_NEAR(look[1], 5.0f, 1e-4f);
    EXPECT_GT(camera.getPosition()[2], look[2]);
}

}  // namespace

namespace {

// A surface whose second step vector leans over the first: its grid block is
// Σ n_k · g_k, not the component-wise product of the step vectors with the counts.
SurfaceEntity skewedSurface(Structure& s, const double (&steps)[9], std::uint32_t nx, std::uint32_t ny, std::uint32_t nz)
{
    SurfaceEntity surface = s.surfaceManager.createSurface();
    {
        std::unique_lock hold(s.lock);
        surface.setGridSize(nx, ny, nz);
        // Each run of three numbers is one step vector: {1, 0, 0, 1, 1, 0, 0, 0, 1} gives (1, 0,
        // 0), (1, 1, 0) and (0, 0, 1).
        std::copy(std::begin(steps), std::end(steps), surface.getGridVectors().m);
    }
    requestPoolResort(s);
    return surface;
}

TEST(SkewedSurfaceGrid, FramingAndDefaultViewUseTheBlockTheGridCovers)
{
    // Framing a surface moves the camera as far as framing labels at the eight corners of its
    // block does: block x from 0 to 10·1 + 2·1 = 12 (not 20), y 0 to 2, z 0 to 3.
    const auto fittedDistance = [](const std::function<void(Structure&)>& build) {
        // These blocks are not centred on the origin, so the camera's z is compared instead of its
        // distance from the origin.
        return fittedPosition(build)[2];
    };
    const auto cornerLabels = [](double x1, double y1, double z1) {
        // Captures by value, because the returned lambda runs after cornerLabels and its
        // parameters are gone.
        return [=](Structure& s) {
            // The three bits of t choose the far end in x, y and z: t = 5 gives the corner (x1, 0,
            // z1).
            for (int t = 0; t < 8; ++t) {
                const entt::entity label = s.labelManager.createLabel(0).entity;
                std::unique_lock hold(s.lock);
                s.registry.emplace_or_replace<Scene::CoordinateComponent>(label, (t & 1) ? x1 : 0.0, (t & 2) ? y1 : 0.0,
                                                                          (t & 4) ? z1 : 0.0);
            }
        };
    };
    const float surface = fittedDistance([](Structure& s) { skewedSurface(s, {1, 0, 0, 1, 1, 0, 0, 0, 1}, 10, 2, 3); });
    EXPECT_NEAR(surface, fittedDistance(cornerLabels(12, 2, 3)), 1e-3f);
    // Shows that the comparison above can tell the two readings apart: (1 + 1)·10 = 20 instead of
    // 12 moves the camera measurably.
    EXPECT_GT(std::abs(surface - fittedDistance(cornerLabels(20, 2, 3))), 0.1f);
    {
        // Edges 4·(1,0,0), 2·(3,1,0), 10·(0,0,1): the shortest is along x. Reading the step
        // vectors as rows instead would make the edge along y the shortest.
        scenetest::Document doc;
        Structure& s = doc.add();
        skewedSurface(s, {1, 0, 0, 3, 1, 0, 0, 0, 1}, 4, 2, 10);
        const ViewOrientation o = defaultViewOrientation(s);
        // The edges are 4, 2·√10 ≈ 6.3 and 10 long. Read as rows they would be about 12.6, 2 and
        // 10, which turns the view to y. The sign along x is left open.
        EXPECT_NEAR(std::abs(o.rotation.at(2, 0)), 1.0f, 1e-5f);
        EXPECT_NEAR(o.rotation.at(2, 1), 0.0f, 1e-5f);
    }
}

}  // namespace
