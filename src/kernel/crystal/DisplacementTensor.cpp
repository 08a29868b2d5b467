// Anisotropic displacement tensors: Cartesian form, symmetry transform and Ueq.
#include "kernel/crystal/DisplacementTensor.h"

#include <cmath>  // std::sqrt, std::isfinite

namespace {

using Matrix = double[3][3];

void unpack(const double u[6], Matrix m)
{
    m[0][0] = u[0];
    m[1][1] = u[1];
    m[2][2] = u[2];
    m[0][1] = m[1][0] = u[3];
    m[0][2] = m[2][0] = u[4];
    m[1][2] = m[2][1] = u[5];
}

void pack(const Matrix m, double u[6])
{
    u[0] = m[0][0];
    u[1] = m[1][1];
    u[2] = m[2][2];
    u[3] = m[0][1];
    u[4] = m[0][2];
    u[5] = m[1][2];
}

// out = T·U·Tᵀ; out may not alias U.
void congruence(const Matrix t, const Matrix u, Matrix out)
{
    Matrix tu = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                tu[i][j] += t[i][k] * u[k][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            out[i][j] = 0.0;
            for (int k = 0; k < 3; ++k)
                out[i][j] += tu[i][k] * t[j][k];
        }
}

// |a*|, |b*|, |c*| from the columns of the reciprocal basis; false when any is not positive.
bool reciprocalLengths(const CellMatrices& cell, double n[3])
{
    for (int i = 0; i < 3; ++i) {
        const double x = cell.reciprocalBasis.at(0, i), y = cell.reciprocalBasis.at(1, i),
                     z = cell.reciprocalBasis.at(2, i);
        n[i] = std::sqrt(x * x + y * y + z * z);
        if (!(n[i] > 0.0) || !std::isfinite(n[i]))
            return false;
    }
    return true;
}

}  // namespace

void displacementToCartesian(const CellMatrices& cell, const double uij[6], double cartesian[6])
{
    double n[3] = {1.0, 1.0, 1.0};
    if (!reciprocalLengths(cell, n))
        n[0] = n[1] = n[2] = 0.0;   // no cell: no Cartesian tensor
    Matrix t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = cell.orthogonalisation.at(r, c) * n[c];
    Matrix u, out;
    unpack(uij, u);
    congruence(t, u, out);
    pack(out, cartesian);
}

void transformDisplacement(const SymmetryOperation& operation, const CellMatrices& cell, const double uij[6],
                           double out[6])
{
    double n[3] = {1.0, 1.0, 1.0};
    if (!reciprocalLengths(cell, n))
        n[0] = n[1] = n[2] = 1.0;
    const double r[3][3] = {{operation.r00, operation.r01, operation.r02},
                            {operation.r10, operation.r11, operation.r12},
                            {operation.r20, operation.r21, operation.r22}};
    // T = N⁻¹·R·N; in the usual settings R only mixes axes of equal length and T equals R.
    Matrix t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i][j] = r[i][j] * n[j] / n[i];
    Matrix u, v;
    unpack(uij, u);
    congruence(t, u, v);
    pack(v, out);
}

double equivalentIsotropicDisplacement(const CellMatrices& cell, const double uij[6])
{
    double cartesian[6];
    displacementToCartesian(cell, uij, cartesian);
    return (cartesian[0] + cartesian[1] + cartesian[2]) / 3.0;
}
