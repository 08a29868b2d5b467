// Vector and matrix routines of LinearAlgebra.h.
#include "kernel/crystal/LinearAlgebra.h"

#include <cmath>  // sqrt, sin, cos, fabs

double vec3dLength(const Vec3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vec3d vec3dSubtract(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The threshold applies to the squared length, so a vector shorter than about 1e-4 keeps its
// length; a caller cannot count on a unit vector afterwards.
void vec3dNormalize(Vec3d& v) {
    const double s = v.x * v.x + v.y * v.y + v.z * v.z;
    if (s < 1e-8) return;  // too short to have a direction: left as it is
    const double inv = 1.0 / std::sqrt(s);
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
}

Vec3f vec3fAdd(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3f vec3fScale(const Vec3f& v, float s) { return {s * v.x, s * v.y, s * v.z}; }

Vec3f vec3fNormalize(Vec3f v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Squares the root again so that the limit is on |v|², the same one vec3dNormalize uses.
    if (length * length < 1e-8f) return v;  // too short to have a direction: left as it is
    return {v.x / length, v.y / length, v.z / length};
}

// Order matters: x × y gives +z, since a = (1, 0, 0) and b = (0, 1, 0) leave only 1·1 − 0·0 in the
// last component, and swapping the arguments flips the sign.
Vec3f cross3f(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Mat3f toFloatMatrix3(const Mat3d& m) {
    Mat3f out;
    for (int i = 0; i < 9; ++i) out.m[i] = static_cast<float>(m.m[i]);
    return out;
}

Mat4f multiplyMatrix4(const Mat4f& a, const Mat4f& b) {
    Mat4f out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            // a.m[4k + r] walks along row r of a, while b.m[4c + k] walks down column c of b. The
            // product therefore applies b first, then a.
            for (int k = 0; k < 4; ++k) sum += a.m[4 * k + r] * b.m[4 * c + k];
            out.m[4 * c + r] = sum;
        }
    return out;
}

Vec4f transformPointPerspective(const Mat4f& m, const Vec4f& p) {
    const float in[4] = {p.x, p.y, p.z, p.w};
    float r[4];
    for (int row = 0; row < 4; ++row) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k) sum += m.m[4 * k + row] * in[k];
        r[row] = sum;
    }
    // A w of 0 passes through undivided instead of producing infinities.
    if (std::fabs(r[3] - 1.0f) < 1e-8f || std::fabs(r[3]) < 1e-8f) return {r[0], r[1], r[2], r[3]};
    const float w = r[3];
    // The returned w becomes 1: (2, 4, 6, 2) gives (1, 2, 3, 1).
    return {r[0] / w, r[1] / w, r[2] / w, r[3] / w};
}

namespace {

// Both precisions share the steps; only the type and π differ.
template <class Real, class Matrix>
Matrix axisAngle(Real a, Real b, Real c, Real angleDegrees, Real pi) {
    Matrix out;  // identity
    if (std::fabs(angleDegrees) < Real(1e-8)) return out;
    const Real s = a * a + b * b + c * c;
    if (s < Real(1e-8)) return out;
    // Tests the squared length. In float the neighbours of 1 are farther away than 1e-8, so there
    // only an exact 1 skips the division.
    if (std::fabs(s - Real(1)) >= Real(1e-8)) {
        const Real len = std::sqrt(s);
        a /= len;
        b /= len;
        c /= len;
    }
    const Real theta = angleDegrees * pi / Real(180);
    const Real C = std::cos(theta), S = std::sin(theta), V = Real(1) - C;
    // Rodrigues' formula: C on the diagonal, V times the axis products, and ±S times the remaining
    // axis component. For 90° about z, C = 0 and S = V = 1, so element (1, 0) is 1 and (0, 1) is
    // −1: x turns onto y.
    out.at(0, 0) = V * a * a + C;
    out.at(0, 1) = V * a * b - S * c;
    out.at(0, 2) = V * a * c + S * b;
    out.at(1, 0) = V * a * b + S * c;
    out.at(1, 1) = V * b * b + C;
    out.at(1, 2) = V * b * c - S * a;
    out.at(2, 0) = V * a * c - S * b;
    out.at(2, 1) = V * b * c + S * a;
    out.at(2, 2) = V * c * c + C;
    return out;
}

}  // namespace

Mat3d rotationMatrixAxisAngle(const Vec3d& axis, double angleDegrees) {
    return axisAngle<double, Mat3d>(axis.x, axis.y, axis.z, angleDegrees, 3.141592653589793);
}

Mat3f rotationMatrix3fAxisAngle(const Vec3f& axis, float angleDegrees) {
    return axisAngle<float, Mat3f>(axis.x, axis.y, axis.z, angleDegrees, 3.1415927f);
}

Vec3d multiplyMatrix3(const Mat3d& m, const Vec3d& v) {
    // Column storage puts row i at m[i], m[3 + i] and m[6 + i].
    return {m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
            m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z};
}

Mat3d multiplyMatrix3(const Mat3d& a, const Mat3d& b) {
    Mat3d out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            out.m[3 * c + r] = a.m[r] * b.m[3 * c] + a.m[3 + r] * b.m[3 * c + 1] + a.m[6 + r] * b.m[3 * c + 2];
    return out;
}

Mat3d transposeMatrix3(const Mat3d& m) {
    Mat3d out;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out.m[3 * c + r] = m.m[3 * r + c];
    return out;
}

double determinant3d(const Mat3d& m)
{
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1))
           - m.at(1, 0) * (m.at(0, 1) * m.at(2, 2) - m.at(0, 2) * m.at(2, 1))
           + m.at(2, 0) * (m.at(0, 1) * m.at(1, 2) - m.at(0, 2) * m.at(1, 1));
}

Mat3d invertMatrix3d(const Mat3d& m)
{
    Mat3d out;
    const double det = determinant3d(m);
    // The negated comparison also catches a NaN determinant. The limit is absolute, not relative
    // to the elements: diag(1e-3, 1e-3, 1e-3) has determinant 1e-9 and counts as singular.
    if (!(std::fabs(det) >= 1e-8)) {
        // A new Mat3d is the identity, so the zeros must be written out.
        for (double& e : out.m)
            e = 0.0;
        return out;
    }
    const double s = 1.0 / det;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // inverse(r, c) = cofactor(c, r) / det
            const int r0 = (c + 1) % 3, r1 = (c + 2) % 3, c0 = (r + 1) % 3, c1 = (r + 2) % 3;
            // The cyclic indices carry the cofactor's sign, so no (−1)^(r+c) is needed. For r = 0,
            // c = 1 they are r0 = 2, r1 = 0, c0 = 1, c1 = 2, giving m21·m02 − m22·m01, which is
            // already the negated minor.
            out.at(r, c) = (m.at(r0, c0) * m.at(r1, c1) - m.at(r0, c1) * m.at(r1, c0)) * s;
        }
    return out;
}
