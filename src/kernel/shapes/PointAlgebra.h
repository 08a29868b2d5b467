// Inline 3-vector helpers that the shape-measure searches need beside crystal/LinearAlgebra.h
// (which has no dot or cross product and no determinant, and keeps its products out of line).
// Internal to coordination.
#pragma once

#include <vector>  // std::vector

#include "kernel/crystal/LinearAlgebra.h"  // Vec3d, Mat3d

namespace point_algebra {

inline double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3d cross(const Vec3d& a, const Vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vec3d add(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

inline Vec3d scale(const Vec3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

inline double squaredLength(const Vec3d& v) { return dot(v, v); }

inline double squaredDistance(const Vec3d& a, const Vec3d& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// M·v for the hot loops (crystal's multiplyMatrix3 is out of line).
inline Vec3d apply(const Mat3d& m, const Vec3d& v)
{
    return {m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
            m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z};
}

// Σ |p|² over a point list (the norm² of a translated point set).
inline double sumOfSquaredLengths(const std::vector<Vec3d>& points)
{
    double sum = 0;
    for (const auto& p : points) sum += squaredLength(p);
    return sum;
}

// Cofactor expansion along the first column.
inline double determinant(const Mat3d& m)
{
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(1, 0) * (m.at(0, 1) * m.at(2, 2) - m.at(0, 2) * m.at(2, 1)) +
           m.at(2, 0) * (m.at(0, 1) * m.at(1, 2) - m.at(0, 2) * m.at(1, 1));
}

} // namespace point_algebra
