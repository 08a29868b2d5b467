// Inline 3-vector helpers that the shape-measure searches need beside crystal/LinearAlgebra.h
// (which has no dot or cross product and no determinant). Internal to chemistry/coordination.
#pragma once

#include "crystal/LinearAlgebra.h"  // Vec3d, Mat3d

namespace point_algebra {

inline double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3d cross(const Vec3d& a, const Vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Vec3d add(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

inline Vec3d scale(const Vec3d& v, double s) { return {v.x * s, v.y * s, v.z * s}; }

inline double squaredLength(const Vec3d& v) { return dot(v, v); }

inline double squaredDistance(const Vec3d& a, const Vec3d& b) { return squaredLength(vec3dSubtract(a, b)); }

// Cofactor expansion along the first column.
inline double determinant(const Mat3d& m)
{
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(1, 0) * (m.at(0, 1) * m.at(2, 2) - m.at(0, 2) * m.at(2, 1)) +
           m.at(2, 0) * (m.at(0, 1) * m.at(1, 2) - m.at(0, 2) * m.at(1, 1));
}

} // namespace point_algebra
