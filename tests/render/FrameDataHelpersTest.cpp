// Frame-data helpers: bit-exact rotations and cross products.
#include "render/FrameDataHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tolmerand::Vulkan;

namespace {

// Elements are stored column by column, so 6 to 8 are where the z axis lands. The match is exact,
// without tolerance, though 0 and -0 compare equal.
void expectColumns(const Mat3f& m, const float (&expected)[9])
{
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.m[i], expected[i]) << "element " << i;
}

} // namespace

TEST(FrameDataHelpers, RotationFromZAxisBranches)
{
    expectColumns(rotationFromZAxis({0, 0, 1}), {1, 0, 0, 0, 1, 0, 0, 0, 1});
    expectColumns(rotationFromZAxis({0, 0, -1}), {1, 0, 0, 0, -1, 0, 0, 0, -1});
    expectColumns(rotationFromZAxis({1, 0, 0}), {0, 0, -1, 0, 1, 0, 1, 0, 0});

    // Here x is about 0.001, yet the exact identity is expected: this close to +z the tilt is
    // dropped. With z = 0.999998 below, x is about 0.002 and must survive, so the switch lies
    // between the two.
    const float zIdentity = 0.9999995f;
    const float xI = std::sqrt(1.0f - zIdentity * zIdentity);
    expectColumns(rotationFromZAxis({xI, 0, zIdentity}), {1, 0, 0, 0, 1, 0, 0, 0, 1});

    const float z = 0.999998f;
    const float x = std::sqrt(1.0f - z * z);
    const Mat3f m = rotationFromZAxis({x, 0, z});
    const float k = 1.0f / (1.0f + z);
    EXPECT_EQ(m.m[0], z);                       // z + y²k with y = 0
    EXPECT_EQ(m.m[4], std::fma(x * k, x, z));
    EXPECT_EQ(m.m[2], -x);
    EXPECT_EQ(m.m[6], x);
    EXPECT_EQ(m.m[8], z);
    EXPECT_NE(m.m[2], 0.0f); // the general branch, not the identity
}

TEST(FrameDataHelpers, RotationTurnsZOntoDirection)
{
    // 1 + 4 + 9 = 14, so dividing by n gives the unit vector.
    const float n = std::sqrt(14.0f);
    const Vec3f d{1.0f / n, -2.0f / n, 3.0f / n};
    const Mat3f m = rotationFromZAxis(d);
    EXPECT_FLOAT_EQ(m.m[6], d.x);
    EXPECT_FLOAT_EQ(m.m[7], d.y);
    EXPECT_FLOAT_EQ(m.m[8], d.z);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            // Columns a and b must be orthonormal: 1 with themselves, 0 with another.
            float dot = 0;
            for (int r = 0; r < 3; ++r)
                dot += m.m[3 * a + r] * m.m[3 * b + r];
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-6f);
        }
}

TEST(FrameDataHelpers, CrossProduct)
{
    const Vec3f c = crossProduct({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.0f);
    EXPECT_EQ(c.z, 1.0f);
    // Only 0.3 × 0.5 is rounded before the subtraction; rounding both products could change the
    // last bits.
    const Vec3f d = crossProduct({0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f});
    EXPECT_EQ(d.x, std::fma(0.2f, 0.6f, -(0.3f * 0.5f)));
}
