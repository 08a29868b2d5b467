// Displacement tensors: the Cartesian form against values worked out independently, and the
// symmetry transform against the Cartesian rotation of the Cartesian tensor.
#include "kernel/crystal/DisplacementTensor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

CellMatrices matrices(double a, double b, double c, double alpha, double beta, double gamma)
{
    CellParameters p;
    p.a = a;
    p.b = b;
    p.c = c;
    p.alpha = alpha * kPi / 180;
    p.beta = beta * kPi / 180;
    p.gamma = gamma * kPi / 180;
    CellMatrices m;
    computeCellMatrices(p, m);
    return m;
}

struct Matrix3 {
    double m[3][3] = {};
};

Matrix3 unpack(const double u[6])
{
    Matrix3 r;
    r.m[0][0] = u[0];
    r.m[1][1] = u[1];
    r.m[2][2] = u[2];
    r.m[0][1] = r.m[1][0] = u[3];
    r.m[0][2] = r.m[2][0] = u[4];
    r.m[1][2] = r.m[2][1] = u[5];
    return r;
}

Matrix3 product(const Matrix3& a, const Matrix3& b)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Matrix3 transposed(const Matrix3& a)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[j][i];
    return r;
}

Matrix3 fromMat3d(const Mat3d& a)
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.at(i, j);
    return r;
}

}  // namespace

// Cartesian tensors (a along x, b in the xy plane) and Ueq worked out by hand for the
// orthorhombic case and by a short independent script, (A·N)·U·(A·N)ᵀ with N from the
// reciprocal lengths, for the others.
TEST(DisplacementTensor, CartesianFormOfKnownTensors)
{
    struct Case {
        const char* cell;
        CellMatrices m;
        double u[6];
        double cartesian[6];
        double ueq;
    };
    const Case cases[] = {
        {"orthorhombic", matrices(5, 6, 7, 90, 90, 90), {0.01, 0.04, 0.09, 0, 0, 0}, {0.01, 0.04, 0.09, 0, 0, 0},
         0.14 / 3},
        {"monoclinic, beta 120", matrices(10, 11, 12, 90, 120, 90), {0.02, 0.03, 0.04, 0.003, 0.005, 0.001},
         {0.033333, 0.03, 0.04, 0.002887, -0.017321, 0.001}, 0.034444},
        {"C2/c of 1004001, W1", matrices(24.6648, 19.8619, 20.1365, 90, 103.324, 90),
         {0.01963, 0.01538, 0.01926, -0.00143, 0.00741, -0.00059},
         {0.018204, 0.01538, 0.01926, -0.00133, 0.003054, -0.00059}, 0.017615},
        {"hexagonal", matrices(10, 10, 12, 90, 90, 120), {0.02, 0.03, 0.04, 0.01, 0.002, -0.003},
         {0.023333, 0.03, 0.04, -0.005774, 0.004041, -0.003}, 0.031111},
        {"triclinic", matrices(7, 8, 9, 80, 95, 105), {0.02, 0.03, 0.04, 0.004, -0.003, 0.005},
         {0.022542, 0.033379, 0.04, -0.005766, -0.008009, 0.011422}, 0.031974},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        double cartesian[6];
        displacementToCartesian(c.m, c.u, cartesian);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(cartesian[i], c.cartesian[i], 1e-6) << "element " << i;
        EXPECT_NEAR(equivalentIsotropicDisplacement(c.m, c.u), c.ueq, 1e-6);
    }
}

// The image's tensor is the site's Cartesian tensor turned by the operation's Cartesian
// rotation A·R·A⁻¹, for every operation of oblique cells (C 2/c; R 3 on hexagonal axes) and for
// a 4-fold in a cell that does not fit it (a ≠ b), where R alone would be wrong; a 4-fold about c
// in a fitting cell swaps U11 and U22.
TEST(DisplacementTensor, TransformFollowsTheCartesianRotation)
{
    struct Case {
        const char* name;
        CellMatrices m;
        std::vector<std::string> operations;
        bool fits = true;   // the operations are isometries of the cell: Ueq stays
    };
    const Case cases[] = {
        {"C 2/c", matrices(24.6648, 19.8619, 20.1365, 90, 103.324, 90),
         {"-x, y, -z+1/2", "-x, -y, -z", "x, -y, z-1/2", "x+1/2, y+1/2, z"}},
        {"R 3 :H", matrices(23.978, 23.978, 6.5, 90, 90, 120), {"-y, x-y, z", "-x+y, -x, z", "x+2/3, y+1/3, z+1/3"}},
        {"4-fold, a != b", matrices(6, 9, 7, 90, 90, 90), {"-y, x, z"}, false},
    };
    const double u[6] = {0.03, 0.05, 0.02, 0.012, -0.004, 0.007};
    for (const Case& c : cases)
        for (const std::string& text : c.operations) {
            SCOPED_TRACE(std::string(c.name) + ": " + text);
            const SymmetryOperation op = parseSymmetryOperation(text);
            const Matrix3 r{{{op.r00, op.r01, op.r02}, {op.r10, op.r11, op.r12}, {op.r20, op.r21, op.r22}}};
            const Matrix3 rotation = product(product(fromMat3d(c.m.orthogonalisation), r), fromMat3d(c.m.fractionalisation));
            double site[6];
            displacementToCartesian(c.m, u, site);
            const Matrix3 expected = product(product(rotation, unpack(site)), transposed(rotation));
            double image[6], imageCartesian[6];
            transformDisplacement(op, c.m, u, image);
            displacementToCartesian(c.m, image, imageCartesian);
            const Matrix3 got = unpack(imageCartesian);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(got.m[i][j], expected.m[i][j], 1e-12) << i << j;
            if (c.fits) {
                EXPECT_NEAR(equivalentIsotropicDisplacement(c.m, image), equivalentIsotropicDisplacement(c.m, u), 1e-12);
            }
        }
    const CellMatrices tetragonal = matrices(6, 6, 7, 90, 90, 90);
    double image[6];
    transformDisplacement(parseSymmetryOperation("-y, x, z"), tetragonal, u, image);
    EXPECT_NEAR(image[0], u[1], 1e-15);
    EXPECT_NEAR(image[1], u[0], 1e-15);
    EXPECT_NEAR(image[2], u[2], 1e-15);
}
