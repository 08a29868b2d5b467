// Index
//   height rule ............... updateViewVector
//   matrices .................. rebuildCameraMatrices (projection, view, model, angles, products)
//   angles and rotations ...... wrapEulerAngles, rotateView, setViewRotation, fovKeepingExtent,
//                               setEulerAngle, viewRotationForDirection, viewRotationForPlane
#include "scene/camera/CameraMath.h"

#include <algorithm>   // std::clamp
#include <cmath>       // std::tan, std::atan2, std::sqrt

namespace {

// Single precision for the float formulas here; rebuildCameraMatrices uses a double constant for
// its half angle.
constexpr float kPi = 3.1415927f;

using M4 = float[16];   // column-major, row r and column c at 4c + r

// With column-major storage the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
void setIdentity(float* m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// out = a·b for column vectors, so b acts first. The product is built in a local array, which lets
// out be the same array as a or b.
void multiply(const float* a, const float* b, float* out)
{
    float r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = s;
        }
    for (int i = 0; i < 16; ++i)
        out[i] = r[i];
}

// Treats p as a point with w = 1 and skips row 3, so it suits affine matrices such as the model,
// not a perspective projection, which would need a division by w.
void transformPoint(const float* m, const float* p, float* out)
{
    float r[3];
    for (int row = 0; row < 3; ++row)
        r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

// A vector shorter than 1e-4 (squared length below 1e-8) stays as it is, so nothing is divided by
// a length near zero; callers cannot assume a unit result for such input.
void normalizeIfLong(float* v)
{
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (squared >= 1e-8f) {
        const float length = std::sqrt(squared);
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// General 4×4 inverse by cofactors; all zeros when the determinant is below 1e-8 in magnitude.
void invert(const float* m, float* out)
{
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Row 0 of the cofactor result times column 0 of m gives the determinant, so no separate
    // expansion is needed.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (std::abs(det) < 1e-8f) {
        for (int i = 0; i < 16; ++i)
            out[i] = 0.0f;
        return;
    }
    for (int i = 0; i < 16; ++i)
        out[i] = inv[i] / det;
}

// Fills the projection and its closed-form inverse; type 1 is perspective, any other value
// orthographic. Depth is reversed, near plane at 1 and far plane at 0. With n = 1 and f = 101,
// p[10] = 0.01 and p[14] = 1.01: a point at view z = −1 gets 1.0 / 1 = 1, one at z = −101 gets 0.
// The depth test and the depth clear value have to agree with this direction.
void buildProjection(Scene::CameraData& camera)
{
    float* p = camera.projection;
    float* q = camera.inverseProjection;
    for (int i = 0; i < 16; ++i)
        p[i] = q[i] = 0.0f;
    const float n = camera.nearPlane, f = camera.farPlane;
    if (camera.projectionType == 1) {
        const float theta = camera.fieldOfView * 0.5f * kPi / 180.0f;
        const float sine = std::sin(theta), k = std::cos(theta) / sine;
        // Equal clip planes, a zero aspect or a zero field of view would divide by zero below;
        // both matrices then become the identity, so that they still match each other.
        if (std::abs(n - f) < 1e-8f || std::abs(camera.aspect) < 1e-8f || std::abs(sine) < 1e-8f) {
            setIdentity(p);
            setIdentity(q);
            return;
        }
        // The view from straight above negates x and y. The minus sign here cancels that for x,
        // while y stays negated, so a scene point with larger y gets a smaller clip y. Changing
        // one of these signs without buildView mirrors the picture.
        p[0] = -k / camera.aspect;
        p[5] = k;
        p[10] = n / (f - n);
        p[11] = -1.0f;              // row 3, column 2
        p[14] = f * n / (f - n);    // row 2, column 3
        if (std::abs(k) < 1e-8f) {
            setIdentity(q);
            return;
        }
        // Solved by hand from the entries above: clip w is −z, which gives q[14] = −1, and the
        // clip z equation solved for w gives q[11] and q[15]. A change to p has to be carried over
        // here.
        q[0] = -camera.aspect / k;
        q[5] = 1.0f / k;
        q[11] = (f - n) / (n * f);
        q[14] = -1.0f;
        q[15] = 1.0f / f;
        return;
    }
    // These extents come from the distance and the field of view, so an orthographic camera zooms
    // by its distance although its depth formula does not use it.
    const float w = camera.halfWidth, h = camera.halfHeight;
    if (std::abs(2.0f * w) < 1e-8f || std::abs(2.0f * h) < 1e-8f || std::abs(n - f) < 1e-8f) {
        setIdentity(p);
        setIdentity(q);
        return;
    }
    p[0] = -1.0f / w;
    p[5] = 1.0f / h;
    p[10] = 1.0f / (f - n);
    p[14] = f / (f - n);
    p[15] = 1.0f;
    // Undoes the scaling and the depth shift: clip depth 1 returns to z = −n and 0 to z = −f.
    q[0] = -w;
    q[5] = h;
    q[10] = f - n;
    q[14] = -f;
    q[15] = 1.0f;
}

// The standard look-at with s normalised and s, u, −f as the rows: with the columns s, u, −f and s
// left unnormalised, any eye that is not straight above its look-at point is drawn off-centre and
// scaled. Straight above, both forms give the upper 3×3 diag(−1, −1, 1).
void buildView(Scene::CameraData& camera)
{
    const float* e = camera.position;
    float fv[3] = {camera.lookAt[0] - e[0], camera.lookAt[1] - e[1], camera.lookAt[2] - e[2]};
    float* v = camera.view;
    // With the eye on the look-at point there is no direction to build axes from, so the view
    // falls back to the identity.
    if (fv[0] * fv[0] + fv[1] * fv[1] + fv[2] * fv[2] < 1e-8f) {
        setIdentity(v);
    } else {
        normalizeIfLong(fv);
        const float up[3] = {0.0f, -1.0f, 0.0f};
        // s = f × up. Looking straight down, f = (0, 0, −1) gives s = (−1, 0, 0) and then u = (0,
        // −1, 0). The height rule in updateViewVector keeps f off the y axis, where this product
        // would vanish and leave the view without a sideways direction.
        float s[3] = {fv[1] * up[2] - fv[2] * up[1], fv[2] * up[0] - fv[0] * up[2], fv[0] * up[1] - fv[1] * up[0]};
        normalizeIfLong(s);
        const float u[3] = {s[1] * fv[2] - s[2] * fv[1], s[2] * fv[0] - s[0] * fv[2], s[0] * fv[1] - s[1] * fv[0]};
        // Row r of the rotation is s, u, −f; V·p = (s·(p − e), u·(p − e), −f·(p − e)).
        for (int c = 0; c < 3; ++c) {
            v[4 * c + 0] = s[c];
            v[4 * c + 1] = u[c];
            v[4 * c + 2] = -fv[c];
        }
        // The translation puts the eye at the view origin. For an eye at (0, 0, 10) above the
        // origin v[14] is −10: the look-at point lies 10 units ahead along −z.
        v[12] = -(s[0] * e[0] + s[1] * e[1] + s[2] * e[2]);
        v[13] = -(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]);
        v[14] = fv[0] * e[0] + fv[1] * e[1] + fv[2] * e[2];
        v[3] = v[7] = v[11] = 0.0f;
        v[15] = 1.0f;
    }
    invert(v, camera.inverseView);
}

// The model turns the structure by the transposed view rotation about the rotation centre: p →
// Rᵀ(p − c) + c. Its inverse is written directly as R(p − c) + c, which holds as long as
// viewRotation is a pure rotation without scale or shear.
void buildModel(Scene::CameraData& camera)
{
    const float* r = camera.viewRotation;   // R(row, column) = r[4 * column + row]
    const float* c = camera.rotationCenter;
    float* m = camera.model;
    float* mi = camera.inverseModel;
    setIdentity(m);
    setIdentity(mi);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            m[4 * col + row] = r[4 * row + col];   // Rᵀ
            mi[4 * col + row] = r[4 * col + row];  // R
        }
    for (int row = 0; row < 3; ++row) {
        float rtc = 0.0f, rc = 0.0f;
        for (int k = 0; k < 3; ++k) {
            rtc += m[4 * k + row] * c[k];
            rc += mi[4 * k + row] * c[k];
        }
        // c − Rᵀc as translation makes the model map the rotation centre onto itself, so the
        // centre stays in place however the structure is turned.
        m[12 + row] = c[row] - rtc;
        mi[12 + row] = c[row] - rc;
    }
}

// Reads the angles and the quaternion back from the model, which must therefore be built already.
// The angles satisfy model = Rz(a0)·Rx(a1)·Rz(a2). a1 lies in [0, 180] degrees, while a0 and a2
// come out of atan2 and can be negative until wrapEulerAngles runs.
void computeAngles(Scene::CameraData& camera)
{
    const float* m = camera.model;
    const auto at = [m](int r, int c) { return m[4 * c + r]; };
    const float a1 = std::atan2(std::sqrt(at(2, 0) * at(2, 0) + at(2, 1) * at(2, 1)), at(2, 2));
    float a0, a2;
    // At a1 = 0 or 180 degrees the first and last turns share one axis and cannot be told apart.
    // a2 is set to 0 and a0 takes the whole turn: a model turned 30° about z has m00 = 0.866 and
    // m01 = −0.5, giving a0 = 30.
    if (a1 < 1e-6f) {
        a0 = std::atan2(-at(0, 1), at(0, 0));
        a2 = 0.0f;
    } else if (std::abs(a1 - kPi) < 1e-6f) {
        a0 = std::atan2(at(0, 1), at(0, 0));
        a2 = 0.0f;
    } else {
        a0 = std::atan2(at(0, 2), -at(1, 2));
        a2 = std::atan2(at(2, 0), at(2, 1));
    }
    camera.eulerAngles[0] = a0 * 57.295776f;
    camera.eulerAngles[1] = a1 * 57.295776f;
    camera.eulerAngles[2] = a2 * 57.295776f;

    float* q = camera.rotation;   // x, y, z, w
    const float t = at(0, 0) + at(1, 1) + at(2, 2);
    // The four cases pick a quaternion component that is well away from zero, since the others are
    // divided by it. The identity has trace 3, so s = 0.25 and w = 1; a half turn about x has
    // trace −1, takes the next case with s = 4 and gives x = 1.
    if (t > 0.0f) {
        const float s = static_cast<float>(0.5 / std::sqrt(static_cast<double>(t) + 1.0));
        q[3] = 0.25f / s;
        q[0] = (at(2, 1) - at(1, 2)) * s;
        q[1] = (at(0, 2) - at(2, 0)) * s;
        q[2] = (at(1, 0) - at(0, 1)) * s;
    } else if (at(0, 0) > at(1, 1) && at(0, 0) > at(2, 2)) {
        const float s = static_cast<float>(2.0 * std::sqrt(1.0 + at(0, 0) - at(1, 1) - at(2, 2)));
        q[0] = s / 4.0f;
        q[1] = (at(1, 0) + at(0, 1)) / s;
        q[2] = (at(0, 2) + at(2, 0)) / s;
        q[3] = (at(2, 1) - at(1, 2)) / s;
    } else if (at(1, 1) > at(2, 2)) {
        const float s = static_cast<float>(2.0 * std::sqrt(1.0 + at(1, 1) - at(0, 0) - at(2, 2)));
        q[1] = s / 4.0f;
        q[0] = (at(1, 0) + at(0, 1)) / s;
        q[2] = (at(1, 2) + at(2, 1)) / s;
        q[3] = (at(0, 2) - at(2, 0)) / s;
    } else {
        const float s = static_cast<float>(2.0 * std::sqrt(1.0 + at(2, 2) - at(0, 0) - at(1, 1)));
        q[2] = s / 4.0f;
        q[0] = (at(0, 2) + at(2, 0)) / s;
        q[1] = (at(1, 2) + at(2, 1)) / s;
        q[3] = (at(1, 0) - at(0, 1)) / s;
    }
}

}  // namespace

// Run it after the eye or look-at point has changed and before rebuildCameraMatrices, which takes
// the distance from the record instead of measuring it again.
void updateViewVector(Scene::CameraData& camera)
{
    // Just the eye's z is lifted; x and y stay. With a look-at z of 5, an eye at 5.4 moves to 6.
    // The camera thus stays on the +z side of its target, and turning is done by viewRotation
    // rather than by carrying the eye around.
    if (camera.position[2] - camera.lookAt[2] < 1.0f)
        camera.position[2] = camera.lookAt[2] + 1.0f;
    float* v = camera.viewVector;
    for (int i = 0; i < 3; ++i)
        v[i] = camera.position[i] - camera.lookAt[i];
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    camera.distance = std::sqrt(squared);
    if (squared >= 1e-8f)
        for (int i = 0; i < 3; ++i)
            v[i] /= camera.distance;
}

// The order matters: the extents feed the orthographic projection, the model feeds the angles and,
// through its inverse, the structure-space vectors, and modelView feeds the last product.
// Position, look-at point, distance, field of view, aspect and viewRotation are inputs and have to
// be current.
void rebuildCameraMatrices(Scene::CameraData& camera)
{
    const double halfAngle = static_cast<double>(camera.fieldOfView) * 3.14159265358979323846 / 180.0 * 0.5;
    const float tangent = static_cast<float>(std::tan(halfAngle));
    // Half the visible height at the look-at distance: a 90° field at distance 10 gives 10, and an
    // aspect of 1.5 a half width of 15. Perspective and orthographic views therefore show the same
    // extent in the plane through the look-at point.
    camera.halfHeight = tangent * camera.distance;
    camera.halfWidth = camera.halfHeight * camera.aspect;
    buildProjection(camera);
    buildView(camera);
    buildModel(camera);
    computeAngles(camera);
    // The model turns the structure under a camera that does not turn with it, so its inverse
    // takes the eye and look-at point into the structure's own coordinates.
    transformPoint(camera.inverseModel, camera.position, camera.sceneEye);
    transformPoint(camera.inverseModel, camera.lookAt, camera.sceneLookAt);
    transformPoint(camera.inverseModel, camera.rotationCenter, camera.sceneRotationCenter);
    // Runs from the look-at point to the eye, the same sense as viewVector, not along the line of
    // sight.
    for (int i = 0; i < 3; ++i)
        camera.sceneViewDirection[i] = camera.sceneEye[i] - camera.sceneLookAt[i];
    normalizeIfLong(camera.sceneViewDirection);
    multiply(camera.projection, camera.view, camera.viewProjection);
    multiply(camera.view, camera.model, camera.modelView);
    multiply(camera.projection, camera.modelView, camera.modelViewProjection);
}

void wrapEulerAngles(Scene::CameraData& camera)
{
    for (float& angle : camera.eulerAngles) {
        if (!std::isfinite(angle)) {
            angle = 0.0f;
            continue;
        }
        // fmod keeps the sign, so −390 becomes −30 here and 330 after the next step.
        angle = std::fmod(angle, 360.0f);   // returns for any magnitude
        if (angle < 0.0f)
            angle += 360.0f;
        // A tiny negative angle such as −1e-6 plus 360 rounds to exactly 360 in float; this brings
        // it back to 0 and keeps the range half-open.
        if (angle >= 360.0f)
            angle -= 360.0f;
    }
}

// Multiplying on the right means that the axis is given in the view's own frame: (1, 0, 0) is the
// screen's horizontal, whatever way the structure is turned. The model and the angles stay as they
// were until rebuildCameraMatrices runs.
void rotateView(Scene::CameraData& camera, const Vec3f& axis, float angleDegrees)
{
    const Mat3f q = rotationMatrix3fAxisAngle(axis, angleDegrees);
    // The product goes to a buffer first, because each row of viewRotation is still read for its
    // later columns.
    float r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k)
                s += camera.viewRotation[4 * k + row] * q.at(k, col);
            r[3 * col + row] = s;
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            camera.viewRotation[4 * col + row] = r[3 * col + row];
}

void setViewRotation(Scene::CameraData& camera, const Mat3f& rotation)
{
    // Supplies the last row and column, which the loop over the 3×3 part does not touch.
    setIdentity(camera.viewRotation);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            camera.viewRotation[4 * col + row] = rotation.m[3 * col + row];
}

// The visible half height is tan(field / 2) · distance, so the distance scales by the ratio of the
// tangents. From 90° at distance 10 to 53.13° the tangent falls from 1 to 0.5 and the distance
// grows to 20. viewVector and distance must be current on entry; the look-at point stays and the
// matrices are left to the caller.
void fovKeepingExtent(Scene::CameraData& camera, float fieldOfView)
{
    const float g = std::clamp(fieldOfView, 10.0f, 90.0f);
    const float oldTangent = std::tan(camera.fieldOfView * 0.5f * kPi / 180.0f);
    const float newTangent = std::tan(g * 0.5f * kPi / 180.0f);
    const float d = camera.distance * oldTangent / newTangent;
    // The eye slides along the unit view vector by the change in distance, outwards when the field
    // narrows, so the viewing direction does not change.
    for (int i = 0; i < 3; ++i)
        camera.position[i] += camera.viewVector[i] * (d - camera.distance);
    camera.fieldOfView = g;
    camera.distance = d;
}

float setEulerAngle(Scene::CameraData& camera, int index, float value)
{
    const int slot = (index == 1 || index == 2) ? index : 0;
    // Taken before wrapping, so the turn keeps its size and sense across 360: from 350 to a value
    // of 370 the answer is 20, while the slot ends at 10.
    const float delta = value - camera.eulerAngles[slot];
    camera.eulerAngles[slot] = value;
    wrapEulerAngles(camera);
    return delta;
}

Vec3f eulerAngleAxis(int index)
{
    if (index == 1)
        return {1.0f, 0.0f, 0.0f};
    if (index == 2)
        return {0.0f, 0.0f, -1.0f};
    return {0.0f, -1.0f, 0.0f};
}

namespace {

float dot3(const Vec3f& a, const Vec3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// For the orthogonalisation matrix column 0, 1 or 2 is the cell axis a, b or c in Cartesian
// coordinates.
Vec3f columnOf(const Mat3f& m, int column)
{
    return {m.at(0, column), m.at(1, column), m.at(2, column)};
}

// Columns p, q, d: d towards the viewer, p the cell axis most nearly across d projected onto the
// screen plane (the first of equals wins), q completing the right-handed frame.
Mat3f rotationLookingAlong(const Mat3f& orthogonalisation, Vec3f d)
{
    d = vec3fNormalize(d);
    int chosen = 0;
    float smallest = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // The absolute cosine ignores which way the axis points. Taking the smallest leaves the
        // longest projection onto the screen, so the normalisation of p below does not work on a
        // near-zero vector.
        const float along = std::abs(dot3(vec3fNormalize(columnOf(orthogonalisation, k)), d));
        if (k == 0 || along < smallest) {
            chosen = k;
            smallest = along;
        }
    }
    const Vec3f a = vec3fNormalize(columnOf(orthogonalisation, chosen));
    // Subtracts the part of a along d. In a cubic cell viewed along c the cosines are 0, 0 and 1:
    // a wins the tie with b and points right, and q = d × p puts b upwards.
    const Vec3f p = vec3fNormalize(vec3fAdd(a, vec3fScale(d, -dot3(a, d))));
    const Vec3f q = vec3fNormalize(cross3f(d, p));
    return mat3fFromColumns(p, q, d);
}

}  // namespace

Mat3f mat3fFromColumns(const Vec3f& c0, const Vec3f& c1, const Vec3f& c2)
{
    Mat3f m;
    const Vec3f columns[3] = {c0, c1, c2};
    for (int c = 0; c < 3; ++c) {
        m.at(0, c) = columns[c].x;
        m.at(1, c) = columns[c].y;
        m.at(2, c) = columns[c].z;
    }
    return m;
}

// Turns [u v w] into a Cartesian vector with the cell axes as columns. Its length drops out later,
// so [1 1 0] and [2 2 0] give the same view.
Mat3f viewRotationForDirection(const CellMatrices& cell, const Vec3f& direction)
{
    const Mat3f& a = cell.orthogonalisationF;
    const Vec3f d{a.at(0, 0) * direction.x + a.at(0, 1) * direction.y + a.at(0, 2) * direction.z,
                  a.at(1, 0) * direction.x + a.at(1, 1) * direction.y + a.at(1, 2) * direction.z,
                  a.at(2, 0) * direction.x + a.at(2, 1) * direction.y + a.at(2, 2) * direction.z};
    return rotationLookingAlong(a, d);
}

Mat3f viewRotationForPlane(const CellMatrices& cell, double h, double k, double l)
{
    // B = (A⁻¹)ᵀ, in double precision before the conversion.
    const Mat3d& f = cell.fractionalisation;
    const double hkl[3] = {h, k, l};
    double n[3] = {0.0, 0.0, 0.0};
    // The swapped indices apply the transposed matrix, which gives the plane normal rather than a
    // direction. With orthogonal axes 2, 4 and 5, plane (1 1 0) has the normal (0.5, 0.25, 0),
    // whereas direction [1 1 0] is (2, 4, 0).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            n[r] += f.at(c, r) * hkl[c];
    const Vec3f d{static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
    return rotationLookingAlong(cell.orthogonalisationF, d);
}
