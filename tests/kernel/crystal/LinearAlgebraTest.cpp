// Vector, matrix and rotation routines and the Jacobi eigen solver.
#include "kernel/crystal/JacobiSolver3.h"
#include "kernel/crystal/LinearAlgebra.h"
#include "kernel/crystal/NearestInteger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Checks the vector, matrix and rotation helpers, the Jacobi eigen solver and the rounding
// functions against results known by hand or against identities such as A·A⁻¹ = I. Matrices are
// stored column by column and addressed as at(row, column), and in a product the right-hand factor
// acts first. The solver keeps input and output in one object: a test fills matrix and, if needed,
// sortOrder, calls jacobiEigenSymmetric3, then reads the eigenvalues and, row by row, their
// eigenvectors.
TEST(LinearAlgebra, VectorRoutines) {
    EXPECT_DOUBLE_EQ(vec3dLength({3, 4, 12}), 13.0);
    const Vec3d d = vec3dSubtract({1, 2, 3}, {0.5, 2, 4});
    EXPECT_EQ(d.x, 0.5);
    EXPECT_EQ(d.z, -1.0);
    // Too short: unchanged. (0.0001² is one ulp above 1e-8 in double precision, so the threshold
    // case itself is normalised; a shorter vector shows the rule.)
    Vec3d tiny{0.00009, 0, 0};
    vec3dNormalize(tiny);
    EXPECT_EQ(tiny.x, 0.00009);
    Vec3d v{0, 3, 4};
    vec3dNormalize(v);
    EXPECT_DOUBLE_EQ(v.y, 0.6);
    EXPECT_DOUBLE_EQ(v.z, 0.8);
    const Vec3f s = vec3fScale(vec3fAdd({1, 2, 3}, {1, 0, -1}), 0.5f);
    EXPECT_EQ(s.x, 1.0f);
    EXPECT_EQ(s.y, 1.0f);
    EXPECT_EQ(s.z, 1.0f);
}

TEST(LinearAlgebra, AxisAngleRotations) {
    // A positive angle turns counterclockwise seen from the tip of the axis: 90° about z takes x
    // to y.
    const Vec3d x = multiplyMatrix3(rotationMatrixAxisAngle({0, 0, 1}, 90), Vec3d{1, 0, 0});
    EXPECT_NEAR(x.x, 0.0, 1e-15);
    EXPECT_NEAR(x.y, 1.0, 1e-15);
    // (0, 0, 2) is normalised first and gives the same rotation.
    const Mat3d a = rotationMatrixAxisAngle({0, 0, 2}, 33), b = rotationMatrixAxisAngle({0, 0, 1}, 33);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-15);
    // Stored column by column: row 0, column 1 of a 90° z rotation is −1.
    EXPECT_NEAR(b.m[3], -std::sin(33 * 3.141592653589793 / 180), 1e-15);
    // A zero axis has no direction, and an angle of 1e-9° is too small to count; both must give
    // the exact identity. Working the small rotation out in full would leave a sine of about
    // 1.7e-11 off the diagonal and fail the comparison.
    for (const Mat3d& m : {rotationMatrixAxisAngle({0, 0, 0}, 45), rotationMatrixAxisAngle({1, 0, 0}, 1e-9)})
        for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], (i % 4 == 0) ? 1.0 : 0.0);
    for (const Mat3f& m : {rotationMatrix3fAxisAngle({0, 0, 0}, 45.0f), rotationMatrix3fAxisAngle({1, 0, 0}, 1e-9f)})
        for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], (i % 4 == 0) ? 1.0f : 0.0f);
    const Mat3f f = rotationMatrix3fAxisAngle({0, 0, 1}, 90.0f);
    EXPECT_NEAR(f.at(1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(f.at(0, 1), -1.0f, 1e-6f);
    const Mat3f converted = toFloatMatrix3(b);
    EXPECT_EQ(converted.m[1], static_cast<float>(b.m[1]));
}

TEST(LinearAlgebra, PerspectiveTransformAndProducts) {
    Mat4f m;  // identity: w passes through as given
    const Vec4f zeroW = transformPointPerspective(m, {1, 2, 3, 0});
    EXPECT_EQ(zeroW.x, 1.0f);
    EXPECT_EQ(zeroW.w, 0.0f);
    const Vec4f oneW = transformPointPerspective(m, {1, 2, 3, 1});
    EXPECT_EQ(oneW.z, 3.0f);
    // The result is divided by its w, so 2 halves the coordinates and w itself becomes 1. The
    // point with w = 0 above is not divided and stays finite.
    const Vec4f twoW = transformPointPerspective(m, {1, 2, 3, 2});
    EXPECT_EQ(twoW.x, 0.5f);
    EXPECT_EQ(twoW.y, 1.0f);
    EXPECT_EQ(twoW.z, 1.5f);
    EXPECT_EQ(twoW.w, 1.0f);

    Mat4f translate;
    translate.at(0, 3) = 5.0f;  // x += 5
    Mat4f scale;
    scale.at(0, 0) = 2.0f;
    const Mat4f ts = multiplyMatrix4(translate, scale);  // scale first
    // Scaling first gives 1·2 + 5 = 7; the opposite order would give (1 + 5)·2 = 12.
    const Vec4f p = transformPointPerspective(ts, {1, 0, 0, 1});
    EXPECT_EQ(p.x, 7.0f);
}

TEST(JacobiSolver3, DiagonalInputNeedsNoRotation) {
    JacobiSolver3 s;
    s.matrix.at(0, 0) = 3;
    s.matrix.at(1, 1) = -1;
    s.matrix.at(2, 2) = 2;
    // With no off-diagonal element to remove, the values come back exactly and in the order of the
    // diagonal, since no sorting was asked for.
    ASSERT_TRUE(jacobiEigenSymmetric3(s));
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.eigenvalues[0], 3.0);
    EXPECT_EQ(s.eigenvalues[1], -1.0);
    EXPECT_EQ(s.eigenvalues[2], 2.0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(s.eigenvectors.m[i], (i % 4 == 0) ? 1.0 : 0.0);
}

TEST(JacobiSolver3, OneRotationAndSorting) {
    const auto make = [](EigenSortOrder order) {
        JacobiSolver3 s;
        s.matrix.at(0, 0) = 2;
        s.matrix.at(1, 1) = 2;
        s.matrix.at(2, 2) = 1;
        // The only off-diagonal pair couples axes 0 and 1, whose diagonal elements are equal. One
        // 45° rotation removes it and leaves 2 + 1 = 3 and 2 - 1 = 1 beside the untouched 1 of
        // axis 2.
        s.matrix.at(0, 1) = s.matrix.at(1, 0) = 1;
        s.sortOrder = order;
        jacobiEigenSymmetric3(s);
        return s;
    };
    const JacobiSolver3 u = make(EigenSortOrder::Unsorted);
    EXPECT_NEAR(u.eigenvalues[0], 3.0, 1e-14);
    EXPECT_NEAR(u.eigenvalues[1], 1.0, 1e-14);
    EXPECT_NEAR(u.eigenvalues[2], 1.0, 1e-14);
    const double h = std::sqrt(0.5);
    // An eigenvector is fixed only up to its sign, so the size of one component is checked first
    // and then its relation to the other.
    EXPECT_NEAR(std::fabs(u.eigenvectors.at(0, 0)), h, 1e-14);  // row 0: (1, 1, 0)/√2
    EXPECT_NEAR(u.eigenvectors.at(0, 0), u.eigenvectors.at(0, 1), 1e-14);
    EXPECT_NEAR(u.eigenvectors.at(1, 0), -u.eigenvectors.at(1, 1), 1e-14);  // row 1: (1, −1, 0)/√2

    const JacobiSolver3 a = make(EigenSortOrder::Ascending);
    EXPECT_NEAR(a.eigenvalues[0], 1.0, 1e-14);
    EXPECT_NEAR(a.eigenvalues[1], 1.0, 1e-14);
    EXPECT_NEAR(a.eigenvalues[2], 3.0, 1e-14);
    // Each row moves together with its eigenvalue. The equal values from positions 1 and 2 keep
    // their order and the 3 from position 0 goes last. Sorting only moves numbers, so the rows can
    // be compared exactly.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(a.eigenvectors.at(0, c), u.eigenvectors.at(1, c));  // the former position 1 first
        EXPECT_EQ(a.eigenvectors.at(1, c), u.eigenvectors.at(2, c));
        EXPECT_EQ(a.eigenvectors.at(2, c), u.eigenvectors.at(0, c));
    }
    const JacobiSolver3 d = make(EigenSortOrder::DescendingMagnitude);
    EXPECT_NEAR(d.eigenvalues[0], 3.0, 1e-14);
    EXPECT_EQ(d.eigenvectors.at(1, 0), u.eigenvectors.at(1, 0));  // equal keys keep diagonal order
}

// M·v = λ·v for every row eigenvector. The second matrix has two equal eigenvalues and nearly
// equal off-diagonal elements (the correlation matrix of a rotated fac-vOC-3 with itself): after
// its first rotation the cached maximum of the other row was stale and the solver stopped there.
TEST(JacobiSolver3, GeneralSymmetricMatrixIsDiagonalised) {
    struct Case {
        double m[3][3];
        double trace;
    };
    // The second matrix has equal diagonal elements d ≈ 3.8616 and nearly equal off-diagonal
    // elements o ≈ -1.7553. Its eigenvalues are d - o ≈ 5.617, twice, and d + 2·o ≈ 0.351.
    const Case cases[] = {
        {{{4, 1, -2}, {1, 2, 0.5}, {-2, 0.5, 3}}, 9.0},
        {{{3.8616187499999985, -1.7552812499999999, -1.7552812499999997},
          {-1.7552812499999999, 3.8616187500000012, -1.7552812500000006},
          {-1.7552812499999997, -1.7552812500000006, 3.8616187500000003}},
         3 * 3.86161875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        JacobiSolver3 s;
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) s.matrix.at(r, k) = c.m[r][k];
        s.sortOrder = EigenSortOrder::Descending;
        jacobiEigenSymmetric3(s);
        EXPECT_GE(s.eigenvalues[0], s.eigenvalues[1]);
        EXPECT_GE(s.eigenvalues[1], s.eigenvalues[2]);
        // Rotations keep the trace, so the eigenvalues must add up to the sum of the original
        // diagonal, 4 + 2 + 3 = 9 for the first matrix.
        EXPECT_NEAR(s.eigenvalues[0] + s.eigenvalues[1] + s.eigenvalues[2], c.trace, 1e-10);
        for (int k = 0; k < 3; ++k) {
            for (int r = 0; r < 3; ++r) {
                double mv = 0;
                // The product uses the untouched input c.m, so it does not depend on what the
                // solver leaves in s.matrix. The equation also holds for whichever pair of vectors
                // is chosen for the repeated eigenvalue, where a comparison with fixed vectors
                // would not.
                for (int col = 0; col < 3; ++col) mv += c.m[r][col] * s.eigenvectors.at(k, col);
                EXPECT_NEAR(mv, s.eigenvalues[k] * s.eigenvectors.at(k, r), 1e-9) << k;
            }
        }
    }
}

}  // namespace

TEST(LinearAlgebra, InverseByCofactorsAndSingularMatrices)
{
    Mat3d a;   // column-major: columns (2, 0, 1), (1, 3, 0), (0, 1, 4)
    const double m[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    for (int i = 0; i < 9; ++i)
        a.m[i] = m[i];
    // Expanded along row 0, which is (2, 1, 0): 2·(3·4 - 1·0) - 1·(0·4 - 1·1) = 24 + 1 = 25.
    EXPECT_DOUBLE_EQ(determinant3d(a), 25.0);
    const Mat3d product = multiplyMatrix3(a, invertMatrix3d(a));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.at(r, c), r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    Mat3d singular = a;
    // Column 2 becomes twice column 1, so the determinant is exactly 0. The inverse is then the
    // zero matrix instead of a division by zero, and a caller can recognise the failure by that.
    singular.at(0, 2) = 2 * singular.at(0, 1), singular.at(1, 2) = 2 * singular.at(1, 1), singular.at(2, 2) = 2 * singular.at(2, 1);
    for (double e : invertMatrix3d(singular).m)
        EXPECT_EQ(e, 0.0);
}

// The rounding of the periodic searches is std::nearbyint's, bit for bit (ties to even, signed
// zeros, values past the last fraction, NaN), in both precisions.
TEST(NearestInteger, MatchesTheLibraryRounding)
{
    // 0.49999999999999994 is the largest double below one half; adding 0.5 and cutting off the
    // fraction would wrongly give 1. The value -4503599627370497 is -(2^52 + 1) and 8388609 is
    // 2^23 + 1, odd whole numbers just past the point where a double or a float has no fraction
    // bits left.
    const double values[] = {0.0, -0.0, 0.3, -0.3, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                             1e300, -4503599627370497.0, 8388609.0, 16777217.0, 123.75, -7.499999, 0.999999,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // Comparing bytes tells -0.0 from 0.0, which == does not: -0.3 has to round to -0.0. NaN can
    // have many bit patterns, so it is checked separately with isnan.
    const auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const double v : values) {
        EXPECT_TRUE(same(nearestInteger(v), std::nearbyint(v))) << v;
        const auto f = static_cast<float>(v);
        EXPECT_TRUE(same(nearestInteger(f), std::nearbyint(f))) << f;
    }
    EXPECT_TRUE(std::isnan(nearestInteger(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(nearestInteger(std::numeric_limits<float>::quiet_NaN())));
    // The nearest integer to -2.75 is -3, which is 0.25 away. A tie such as 3.5 gives the largest
    // possible distance, 0.5.
    EXPECT_DOUBLE_EQ(distanceToInteger(-2.75), 0.25);
    EXPECT_DOUBLE_EQ(distanceToInteger(3.5), 0.5);
    // A double this large is already a whole number, so its distance is 0. For infinity the
    // difference is infinity minus infinity, which is NaN.
    EXPECT_EQ(distanceToInteger(1e300), 0.0);
    EXPECT_TRUE(std::isnan(distanceToInteger(std::numeric_limits<double>::infinity())));
}
