// Unit-cell metrics: the six parameters with uncertainties and what is derived from them
// (orthogonalisation and fractionalisation matrices, volume ± σ, reciprocal cell, cofactors).
#pragma once

#include "kernel/crystal/LinearAlgebra.h"  // Mat3d, Mat3f

// a, b, c in Å; angles in radians; uncertainties of the lengths in Å and of the angles in
// DEGREES. An uncertainty of 0 means none was given. Defaults: the unit cube.
struct CellParameters {
    double a = 1.0, b = 1.0, c = 1.0;
    double alpha = 1.5707963267948966, beta = 1.5707963267948966, gamma = 1.5707963267948966;
    double sigmaA = 0.0, sigmaB = 0.0, sigmaC = 0.0;
    double sigmaAlpha = 0.0, sigmaBeta = 0.0, sigmaGamma = 0.0;
};

// Six double matrices and their float copies, column by column (Mat3d). A's columns are the
// lattice vectors a = (a, 0, 0), b = (b cos γ, b sin γ, 0), c = (c cos β, …, c √D / sin γ).
struct CellMatrices {
    Mat3d orthogonalisation;            // A: fractional → Cartesian
    Mat3d fractionalisation;            // A⁻¹: Cartesian → fractional
    Mat3d latticeDirections;            // columns of A normalised
    Mat3d reciprocalBasis;              // (A⁻¹)ᵀ: columns a*, b*, c*
    Mat3d reciprocalDirections;         // columns of (A⁻¹)ᵀ normalised
    Mat3d orthogonalisationTransposed;  // Aᵀ
    Mat3f orthogonalisationF;
    Mat3f fractionalisationF;
    Mat3f latticeDirectionsF;
    Mat3f reciprocalBasisF;
    Mat3f reciprocalDirectionsF;
    Mat3f orthogonalisationTransposedF;
};

struct CellVolume {
    double volume = 1.0;                // Å³
    double volumeUncertainty = 0.0;     // σV
    double inverseVolume = 1.0;         // 1/V
    double inverseVolumeSquared = 1.0;  // 1/V²
};

struct ReciprocalCell {
    double aStar = 1.0, bStar = 1.0, cStar = 1.0;  // Å⁻¹
    double alphaStar = 1.5707963267948966, betaStar = 1.5707963267948966, gammaStar = 1.5707963267948966;
};

// V² times g*₁₁, g*₂₂, g*₃₃, g*₁₂, g*₁₃, g*₂₃ of the reciprocal metric tensor.
struct MetricCofactors {
    double b2c2sin2Alpha = 1.0;   // b²c² sin²α
    double a2c2sin2Beta = 1.0;    // a²c² sin²β
    double a2b2sin2Gamma = 1.0;   // a²b² sin²γ
    double abc2 = 0.0;            // abc² (cos α cos β − cos γ)
    double ab2c = 0.0;            // ab²c (cos α cos γ − cos β)
    double a2bc = 0.0;            // a²bc (cos β cos γ − cos α)
};

// Fills all twelve matrices. A cell with V₀ = A₀₀A₁₁A₂₂ ≤ 0 gets the identity as
// fractionalisation and leaves the reciprocal matrices and Aᵀ as they were; a NaN cell (D < 0)
// is not caught and gives NaN elements.
void computeCellMatrices(const CellParameters& cell, CellMatrices& out);
// A·f with the single-precision orthogonalisation matrix (upper triangular).
Vec3f fractionalToCartesianF(const CellMatrices& cell, const Vec3f& f);

// V, 1/V and 1/V² (both 1 when V is not positive or NaN) and σV from the six uncertainties
// (σV = 0 when all six are 0).
void cellVolumeWithUncertainty(const CellParameters& cell, CellVolume& out);

// a*, b*, c*, α*, β*, γ* from the cell and the given V; no guard against V = 0.
void reciprocalCellParameters(const CellParameters& cell, double volume, ReciprocalCell& out);

void metricTensorCofactors(const CellParameters& cell, MetricCofactors& out);
