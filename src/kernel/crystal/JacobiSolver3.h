// Eigen decomposition of a symmetric 3×3 matrix by Jacobi plane rotations (at most 30), for
// principal axes, inertia tensors, superpositions and displacement ellipsoids.
#pragma once

#include <cstdint>  // fixed-width fields

#include "kernel/crystal/LinearAlgebra.h"  // Mat3d

enum class EigenSortOrder : std::uint8_t {
    Unsorted = 0,
    Ascending = 1,
    Descending = 2,
    AscendingMagnitude = 3,
    DescendingMagnitude = 4,
};

// One eigenvalue with its eigenvector: the unit the solver sorts.
struct EigenPair {
    double eigenvalue = 0.0;
    double eigenvector[3] = {0, 0, 0};
};

// The solver's working record, one per decomposition, on the caller's stack. The caller fills
// `matrix` (symmetric) and `sortOrder` and sets `status` to 0; eigenvector k ends up as row k of
// `eigenvectors` (elements at row k, columns 0, 1, 2) and belongs to eigenvalues[k].
struct JacobiSolver3 {
    Mat3d matrix;                  // overwritten by the rotations; ends (nearly) diagonal
    Mat3d eigenvectors;            // reset to the identity by every run
    double eigenvalues[3] = {0, 0, 0};
    double rowMaximum[2] = {0, 0};                // cached largest off-diagonal |a| of rows 0 and 1
    std::int64_t rowMaximumColumn[2] = {1, 2};    // where that maximum was found
    EigenSortOrder sortOrder = EigenSortOrder::Unsorted;
    std::uint8_t status = 0;       // 0 set by the caller, 2 running, 1 finished
};

// Diagonalises solver.matrix; always answers true. Reaching the rotation limit is not reported:
// the diagonal at that moment is the answer. Equal sort keys keep their diagonal order.
bool jacobiEigenSymmetric3(JacobiSolver3& solver);
