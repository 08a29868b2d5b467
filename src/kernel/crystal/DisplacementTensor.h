// Anisotropic displacement tensors as CIF and SHELX write them (U11 … U23 on the lattice axes
// scaled by the reciprocal lengths a*, b*, c*): their Cartesian form, their transform under a
// symmetry operation and their equivalent isotropic value.
#pragma once

#include "kernel/crystal/CellParameters.h"     // CellMatrices
#include "kernel/crystal/SymmetryOperation.h"  // SymmetryOperation

// Tensors are packed as U11, U22, U33, U12, U13, U23 (Å²) throughout.

// U_cart = (A·N)·U·(A·N)ᵀ with A the orthogonalisation matrix and N = diag(|a*|, |b*|, |c*|).
// Only in an orthogonal cell is A·N the matrix of unit lattice vectors.
void displacementToCartesian(const CellMatrices& cell, const double uij[6], double cartesian[6]);

// The tensor of the image made by `operation`: its fractional rotation R acts on U* = N·U·N,
// so U′ = N⁻¹·R·N·U·N·Rᵀ·N⁻¹. Without a reciprocal cell (N not positive) R acts on U as it is.
void transformDisplacement(const SymmetryOperation& operation, const CellMatrices& cell, const double uij[6],
                           double out[6]);

// Ueq = trace(U_cart) / 3, the same for every symmetry image of a site.
double equivalentIsotropicDisplacement(const CellMatrices& cell, const double uij[6]);
