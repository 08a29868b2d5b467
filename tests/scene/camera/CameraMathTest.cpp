// The camera record's consistency rules and maths: extents, both projections with reversed depth,
// the look-at view matrix, Euler angles and quaternion, field-of-view changes, rotations and the
// view rotations along crystal directions.
#include "scene/camera/CameraMath.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/crystal/CellParameters.h"

namespace {

// Brings a changed record into a consistent state and returns it. The order matters:
// updateViewVector settles the eye height and the distance, and the matrices are then built from
// them. Calling rebuildCameraMatrices alone skips the height rule, which the degenerate case
// further down uses.
Scene::CameraData updated(Scene::CameraData c)
{
    updateViewVector(c);
    rebuildCameraMatrices(c);
    wrapEulerAngles(c);
    return c;
}

// A default camera after one full update: projection 0 is orthographic, 1 is perspective.
Scene::CameraData fresh(int projection = 0)
{
    Scene::CameraData c;
    c.projectionType = projection;
    return updated(c);
}

// Depth after projection of the point on the view axis `along` units in front of the eye.
float depthAt(const Scene::CameraData& c, float along)
{
    // Only the third and fourth rows of the matrix are needed, and their x and y terms are left
    // out. This holds only for an eye at x = y = 0 looking straight down, as the fresh cameras do.
    // The near plane at 0.1, for instance, is the point z = 25 - 0.1 = 24.9.
    const float* m = c.viewProjection;
    const float z = c.position[2] - along;
    // The divisor is the projected w. Without this division the perspective depths would not fall
    // between 0 and 1.
    return (m[10] * z + m[14]) / (m[11] * z + m[15]);
}

float at(const float* m, int row, int column)
{
    // The matrices are stored column by column, so the translation, column 3, sits at indices 12
    // to 14.
    return m[4 * column + row];
}

// One stated value: how to compute it, what it should be and how far it may be off.
struct MathCase {
    std::string name;
    std::function<float()> value;
    float expected;
    float tolerance;
};

CellMatrices cubicCell(double a)
{
    CellParameters p;
    p.a = p.b = p.c = a;
    // Cell angles are in radians.
    p.alpha = p.beta = p.gamma = 3.14159265358979323846 / 2.0;
    CellMatrices m;
    computeCellMatrices(p, m);
    return m;
}

}  // namespace

TEST(CameraMath, StatedValues)
{
    // The expected numbers follow from a field of view of 30°, distance 25, aspect 16:9 and planes
    // at 0.1 and 5000. The half height is 25 × tan 15° = 6.69873 and the half width 16/9 of that.
    // P00 and P11 are the reciprocals, P00 with a minus sign. P22 is 1 / 4999.9 and P23 is 5000 /
    // 4999.9, which puts the near plane at depth 1 and the far plane at 0.
    const Scene::CameraData ortho = fresh(0);
    // In perspective P11 is 1 / tan 15° = 3.73205 and P00 is that divided by -16/9. P22 is 0.1 /
    // 4999.9 and P23 is 0.1 × 5000 / 4999.9, and the depth is reversed here as well.
    const Scene::CameraData persp = fresh(1);
    // A turn of 30° about x gives a quaternion with w = cos 15° = 0.965926 and x = -sin 15° =
    // -0.258819, so the stored rotation runs opposite to the angle passed in.
    const auto turned = [](const Vec3f& axis, float angle) {
        Scene::CameraData c = fresh();
        rotateView(c, axis, angle);
        return updated(c);
    };
    const Scene::CameraData tilted = turned({1, 0, 0}, 30.0f);
    // Changing the angle moves the eye so that the visible extent stays the same. At 60° the
    // distance becomes 6.69873 / tan 30° = 11.6025, so the eye comes 13.3975 closer. Angles are
    // limited to 10 to 90 degrees. The record is returned without an update, so the distance
    // tested is the one fovKeepingExtent sets itself.
    const auto fov = [](float degrees) {
        Scene::CameraData c = fresh();
        fovKeepingExtent(c, degrees);
        return c;
    };
    const auto euler = [](int index, float value) {
        Scene::CameraData c = fresh();
        // setEulerAngle returns the angle still to be turned, and the caller does the turning. The
        // angles read back belong to the resulting orientation and need not match what was set:
        // index 0 set to 30 reads 90, 30, 270. Index 2 set to 30 reads 30, 0, 0, because with a
        // middle angle of 0 the outer two turn about the same axis. A turn applied twice would
        // give 60.
        const float delta = setEulerAngle(c, index, value);
        rotateView(c, eulerAngleAxis(index), delta);   // the single turn
        return updated(c);
    };
    const Scene::CameraData e0 = euler(0, 30.0f);
    const Scene::CameraData e2 = euler(2, 30.0f);
    // Angles are brought into 0 up to, but not including, 360: -30 becomes 330, and 725 loses two
    // turns to become 5. For 1e30 only the range is checked. Subtracting 360 repeatedly would
    // never finish there, as the step is lost in float rounding. NaN becomes 0.
    const auto wrapped = [](float angle) {
        Scene::CameraData c;
        c.eulerAngles[0] = angle;
        wrapEulerAngles(c);
        return c.eulerAngles[0];
    };
    // An eye off the view axis: the look-at point must land straight ahead at the distance.
    Scene::CameraData offAxis;
    offAxis.position[0] = 3.0f;
    offAxis.position[1] = 4.0f;
    offAxis.position[2] = 10.0f;
    offAxis = updated(offAxis);
    // The look-at point is the origin, so the view matrix times that point is simply its fourth
    // column. The view looks along -z, hence the expected z of -sqrt(9 + 16 + 100).
    const auto lookAtInView = [&offAxis](int row) { return at(offAxis.view, row, 3); };
    const Mat3f alongC = viewRotationForDirection(cubicCell(5.0), {0, 0, 1});

    // The values are functions that run in the loop below and refer to the cameras above, so those
    // must stay alive and unchanged until then.
    const std::vector<MathCase> cases = {
        {"distance", [&] { return ortho.distance; }, 25.0f, 1e-6f},
        {"halfHeight", [&] { return ortho.halfHeight; }, 6.69873f, 1e-5f},
        {"halfWidth", [&] { return ortho.halfWidth; }, 11.90885f, 1e-4f},
        {"ortho P00", [&] { return at(ortho.projection, 0, 0); }, -0.0839711f, 1e-7f},
        {"ortho P11", [&] { return at(ortho.projection, 1, 1); }, 0.149282f, 1e-6f},
        {"ortho P22", [&] { return at(ortho.projection, 2, 2); }, 0.000200004f, 1e-9f},
        {"ortho P23", [&] { return at(ortho.projection, 2, 3); }, 1.00002f, 1e-6f},
        {"persp P00", [&] { return at(persp.projection, 0, 0); }, -2.09928f, 1e-5f},
        {"persp P11", [&] { return at(persp.projection, 1, 1); }, 3.73205f, 1e-5f},
        {"persp P22", [&] { return at(persp.projection, 2, 2); }, 2.00004e-5f, 1e-10f},
        {"persp P23", [&] { return at(persp.projection, 2, 3); }, 0.100002f, 1e-6f},
        {"ortho near depth", [&] { return depthAt(ortho, ortho.nearPlane); }, 1.0f, 1e-4f},
        {"ortho far depth", [&] { return depthAt(ortho, ortho.farPlane); }, 0.0f, 1e-4f},
        {"persp near depth", [&] { return depthAt(persp, persp.nearPlane); }, 1.0f, 1e-4f},
        {"persp far depth", [&] { return depthAt(persp, persp.farPlane); }, 0.0f, 1e-4f},
        {"fov 60 distance", [&] { return fov(60.0f).distance; }, 11.6025f, 1e-3f},
        {"fov 60 eye moved", [&] { return 25.0f - fov(60.0f).position[2]; }, 13.3975f, 1e-3f},
        {"fov 60 keeps extent", [&] { return updated(fov(60.0f)).halfHeight; }, 6.69873f, 1e-4f},
        {"fov 5 clamps", [&] { return fov(5.0f).fieldOfView; }, 10.0f, 0.0f},
        {"fov 120 clamps", [&] { return fov(120.0f).fieldOfView; }, 90.0f, 0.0f},
        {"identity quaternion w", [&] { return ortho.rotation[3]; }, 1.0f, 0.0f},
        {"x 30 Euler a0", [&] { return tilted.eulerAngles[0]; }, 180.0f, 1e-3f},
        {"x 30 Euler a1", [&] { return tilted.eulerAngles[1]; }, 30.0f, 1e-3f},
        {"x 30 Euler a2", [&] { return tilted.eulerAngles[2]; }, 180.0f, 1e-3f},
        {"x 30 quaternion x", [&] { return tilted.rotation[0]; }, -0.258819f, 1e-5f},
        {"x 30 quaternion y", [&] { return tilted.rotation[1]; }, 0.0f, 1e-6f},
        {"x 30 quaternion z", [&] { return tilted.rotation[2]; }, 0.0f, 1e-6f},
        {"x 30 quaternion w", [&] { return tilted.rotation[3]; }, 0.965926f, 1e-5f},
        {"x 180 Euler a1", [&] { return turned({1, 0, 0}, 180.0f).eulerAngles[1]; }, 180.0f, 1e-3f},
        {"x 180 Euler a2", [&] { return turned({1, 0, 0}, 180.0f).eulerAngles[2]; }, 0.0f, 1e-3f},
        {"setEulerAngle 0 a0", [&] { return e0.eulerAngles[0]; }, 90.0f, 1e-3f},
        {"setEulerAngle 0 a1", [&] { return e0.eulerAngles[1]; }, 30.0f, 1e-3f},
        {"setEulerAngle 0 a2", [&] { return e0.eulerAngles[2]; }, 270.0f, 1e-3f},
        {"setEulerAngle 2 a0 (one turn)", [&] { return e2.eulerAngles[0]; }, 30.0f, 1e-3f},
        {"setEulerAngle 2 a1", [&] { return e2.eulerAngles[1]; }, 0.0f, 1e-3f},
        {"wrap -30", [&] { return wrapped(-30.0f); }, 330.0f, 1e-4f},
        {"wrap 725", [&] { return wrapped(725.0f); }, 5.0f, 1e-4f},
        {"wrap 1e30 in range", [&] { return wrapped(1e30f) >= 0.0f && wrapped(1e30f) < 360.0f ? 1.0f : 0.0f; }, 1.0f, 0.0f},
        {"wrap NaN", [&] { return wrapped(NAN); }, 0.0f, 0.0f},
        {"off-axis V·lookAt x", [&] { return lookAtInView(0); }, 0.0f, 1e-5f},
        {"off-axis V·lookAt y", [&] { return lookAtInView(1); }, 0.0f, 1e-5f},
        {"off-axis V·lookAt z", [&] { return lookAtInView(2); }, -std::sqrt(125.0f), 1e-4f},
        {"off-axis V·eye at origin", [&] {
             const float* v = offAxis.view;
             const float* e = offAxis.position;
             // Absolute values are added so that errors of opposite sign cannot cancel.
             return std::abs(at(v, 0, 0) * e[0] + at(v, 0, 1) * e[1] + at(v, 0, 2) * e[2] + at(v, 0, 3)) +
                    std::abs(at(v, 2, 0) * e[0] + at(v, 2, 1) * e[1] + at(v, 2, 2) * e[2] + at(v, 2, 3));
         }, 0.0f, 1e-5f},
        {"cubic [001] is the identity", [&] {
             // Sums the deviation of all nine elements from the identity, to fit the single number
             // a case holds.
             float off = 0.0f;
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     off += std::abs(alongC.at(r, c) - (r == c ? 1.0f : 0.0f));
             return off;
         }, 0.0f, 1e-6f},
    };
    // A tolerance of 0 demands an exact match, as for the clamped angles.
    for (const MathCase& c : cases)
        EXPECT_NEAR(c.value(), c.expected, c.tolerance) << c.name;
}

// Covers an eye too close to the look-at point, and one exactly on it.
TEST(CameraMath, HeightRuleAndDegenerateView)
{
    Scene::CameraData c;
    // An eye 0.2 above the look-at point is lifted to 1, and the distance must be computed from
    // the lifted position.
    c.position[2] = 0.2f;
    c = updated(c);
    EXPECT_FLOAT_EQ(c.position[2], 1.0f);
    EXPECT_FLOAT_EQ(c.distance, 1.0f);
    // Eye straight above: the upper 3×3 of V is diag(−1, −1, 1).
    EXPECT_FLOAT_EQ(at(c.view, 0, 0), -1.0f);
    EXPECT_FLOAT_EQ(at(c.view, 1, 1), -1.0f);
    EXPECT_FLOAT_EQ(at(c.view, 2, 2), 1.0f);

    // The eye on the look-at point (no height rule run): V and its inverse are the identity.
    Scene::CameraData same;
    // Eye and look-at point coincide, so there is no direction to normalise. The matrices must
    // fall back to the identity instead of filling up with NaN.
    same.position[2] = 0.0f;
    rebuildCameraMatrices(same);
    // In a 4×4 matrix stored as 16 numbers, the diagonal is at 0, 5, 10 and 15, the multiples of
    // 5.
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(same.view[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(same.inverseView[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
}

// Uses a cell with three different lengths and no right angles, so that swapped axes or a
// transposed matrix would not go unnoticed as they could in a cubic cell.
TEST(CameraMath, ViewRotationsLookAlongTheirDirection)
{
    CellParameters p;
    p.a = 5.0;
    p.b = 6.0;
    p.c = 7.0;
    p.alpha = 80.0 * 3.14159265358979323846 / 180.0;
    p.beta = 95.0 * 3.14159265358979323846 / 180.0;
    p.gamma = 110.0 * 3.14159265358979323846 / 180.0;
    CellMatrices cell;
    computeCellMatrices(p, cell);
    for (const Mat3f& r : {viewRotationForDirection(cell, {1, 1, 0}), viewRotationForPlane(cell, 1, 1, 1)}) {
        // Orthonormal and right-handed: det 1, columns of unit length.
        const float det = r.at(0, 0) * (r.at(1, 1) * r.at(2, 2) - r.at(1, 2) * r.at(2, 1)) -
                          r.at(0, 1) * (r.at(1, 0) * r.at(2, 2) - r.at(1, 2) * r.at(2, 0)) +
                          r.at(0, 2) * (r.at(1, 0) * r.at(2, 1) - r.at(1, 1) * r.at(2, 0));
        // A determinant of -1 would mean a mirrored view.
        EXPECT_NEAR(det, 1.0f, 1e-5f);
    }
    // [1 1 0]: the third column is unit(a + b).
    const Mat3f r = viewRotationForDirection(cell, {1, 1, 0});
    const Mat3f& a = cell.orthogonalisationF;
    // The columns of the orthogonalisation matrix are the cell vectors in Cartesian coordinates,
    // so the sum of columns 0 and 1 is a + b.
    float d[3] = {a.at(0, 0) + a.at(0, 1), a.at(1, 0) + a.at(1, 1), a.at(2, 0) + a.at(2, 1)};
    // The matrix column has unit length, so the sum must be divided by its own length before the
    // two are compared.
    const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(r.at(i, 2), d[i] / n, 1e-5f);
}
