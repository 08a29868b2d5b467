// The rotation that turns +Z onto a unit direction, as the bond geometry and the renderer's
// cylinders use it.
#pragma once

#include "crystal/LinearAlgebra.h"  // Mat3f, Vec3f

// Column-major 3×3 rotation whose third column is n (n of unit length): identity for z > 0.999999,
// diag(1, −1, −1) for z < −0.999999.
inline Mat3f rotationFromZAxis(const Vec3f& n)
{
    Mat3f r;
    if (n.z > 0.999999f)
        return r;
    if (n.z < -0.999999f) {
        r.m[4] = -1.0f;
        r.m[8] = -1.0f;
        return r;
    }
    const float d = 1.0f / (1.0f + n.z);
    const float m[9] = {1.0f - n.x * n.x * d, -n.x * n.y * d, -n.x,
                        -n.x * n.y * d,       1.0f - n.y * n.y * d, -n.y,
                        n.x,                  n.y,                  n.z};
    for (int i = 0; i < 9; ++i)
        r.m[i] = m[i];
    return r;
}
