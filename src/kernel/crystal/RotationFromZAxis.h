// The rotation that turns +Z onto a unit direction, as the bond geometry and the renderer's
// cylinders use it.
#pragma once

#include "kernel/crystal/LinearAlgebra.h"  // Mat3f, Vec3f

#include <cmath>                    // fma

// Column-major 3×3 rotation whose third column is d (d of unit length): identity for z > 0.999999,
// diag(1, −1, −1) for z < −0.999999; otherwise, with k = 1 / (1 + z), the columns
// (y²k + z, −xyk, −x), (−xyk, x²k + z, −y) and (x, y, z). The renderer's cylinders use the same.
inline Mat3f rotationFromZAxis(const Vec3f& d)
{
    Mat3f r; // identity
    if (d.z > 0.999999f)
        return r;
    if (d.z < -0.999999f) {
        r.m[4] = -1.0f;
        r.m[8] = -1.0f;
        return r;
    }
    const float k = 1.0f / (1.0f + d.z);
    const float xy = -d.x * d.y * k;
    const float m[9] = {std::fma(d.y * k, d.y, d.z), xy, -d.x,
                        xy, std::fma(d.x * k, d.x, d.z), -d.y,
                        d.x, d.y, d.z};
    for (int i = 0; i < 9; ++i)
        r.m[i] = m[i];
    return r;
}
