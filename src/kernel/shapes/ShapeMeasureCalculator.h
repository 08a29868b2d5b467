// One continuous shape measure: how far a coordination environment (a centre atom and its N
// ligands) deviates from one reference polyhedron, 0 for a perfect match after the best rotation,
// uniform scale and pairing of ligands with vertices, 100 at most. Also the small linear algebra
// the searches rest on and the exhaustive search; the heuristic search is HeuristicShapeSearch.h.
// Layering: kernel/shapes/ may use kernel/crystal/ and what
// those use (src/Layers.txt).
#pragma once

#include <array>    // singular values
#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint8_t
#include <vector>   // std::vector

#include "kernel/shapes/ReferenceShape.h"  // ReferenceShape
#include "kernel/crystal/LinearAlgebra.h"                  // Vec3d, Mat3d

// Pairing of ligands with reference vertices: entry k is the reference point (1 … N) paired with
// measured point k + 1; the centre (point 0) is always paired with the reference centre.
using ShapeAssignment = std::vector<std::uint8_t>;

// Calling protocol: fill measuredPoints (centre first, Å, Cartesian), copy them into
// idealizedPoints, centerOnCentroid(measuredPoints, centroid); then per reference shape copy the
// calculator, loadReferenceShape, set `shape`, and run computeShapeMeasureExhaustive (up to 6
// points) or computeShapeMeasure (more); sort the results with sortShapeMeasureResults.
// A search needs 2 to 13 points on both sides, equally many. One thread at a time per calculator.
struct ShapeMeasureCalculator {
    double shapeMeasure = 100.0;         // S; 100 until a search stores its result
    double rmsd = 0.0;                   // Å, idealised polyhedron against the measured atoms
    std::vector<Vec3d> measuredPoints;   // centre first, translated to their centroid
    std::vector<Vec3d> referencePoints;  // centre first, translated to their own centroid
    std::vector<Vec3d> idealizedPoints;  // one per measured point, in measured order, untranslated frame
    Vec3d centroid;                      // of the measured points, untranslated frame
    ReferenceShape shape = ReferenceShape::Custom;  // set by the caller; no search reads it
};

// A 4×4 double matrix, column by column (row r, column c at m[4c + r]).
struct InertiaTensor4d {
    double m[16] = {};
    double& at(int row, int column) { return m[4 * column + row]; }
    double at(int row, int column) const { return m[4 * column + row]; }
};

struct PrincipalAxes {
    Mat3d axisMatrix;               // rows: unit eigenvectors, ascending eigenvalue; axes·x = coordinates
    double eigenvalues[3] = {0, 0, 0};  // ascending
};

struct SingularValueDecomposition3d {
    Mat3d u;                      // proper rotation
    double sigma[3] = {0, 0, 0};  // the diagonal of Σ; the last entry may be negative
    Mat3d v;                      // columns: eigenvectors of MᵀM, descending eigenvalue
};

// Copy construction: every field, the three lists duplicated.
ShapeMeasureCalculator copyShapeMeasureCalculator(const ShapeMeasureCalculator& source);

// Writes the mean of the points to `centroid` and subtracts it from every point; an empty list
// gives a zero centroid.
void centerOnCentroid(std::vector<Vec3d>& points, Vec3d& centroid);

// referencePoints ← the shape's ideal coordinates translated to their own centroid. "Custom" and
// indices above 88 give one point at the origin, so a search then stops with S 100.
void loadReferenceShape(ShapeMeasureCalculator& calculator, ReferenceShape shape);

// Exhaustive search over all N! pairings (the first in lexicographic order wins a tie); stores S,
// idealizedPoints and rmsd. Pairings that a rotation of the reference onto itself relates share
// their S, so only the first of each such class is fitted. Stops with S 100, everything else unchanged, on invalid list lengths.
// Cost: one 3×3 decomposition per pairing, so callers keep it to N ≤ 5.
void computeShapeMeasureExhaustive(ShapeMeasureCalculator& calculator);

// Heuristic search for larger environments (HeuristicShapeSearch.cpp); same contract, and it also
// stops early (S 100, nothing else changed) when either point set has zero norm. With
// `sufficientMeasure` the search ends at the seeds when the best of them already reaches that S:
// the result is then at most `sufficientMeasure` but may lie above what the grid and the
// refinement would have found, for a caller that only needs to know that S is that small.
void computeShapeMeasure(ShapeMeasureCalculator& calculator, double sufficientMeasure = 0.0);

// S of one pairing with its best rotation and scale; inverseNormProduct = 1 / sqrt(|P|²·|Q|²).
// 100 when the lists differ in length, hold fewer than 2 points, or the assignment does not fit.
double shapeMeasureForPermutation(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                                  double inverseNormProduct);

// The same S when it may lie below `limit`; otherwise a lower bound on it that is above `limit`.
// The bound needs the singular values of the pairing's cross-covariance in closed form, which
// costs a fraction of the decomposition that gives the rotation, so a search that keeps the least
// S met so far skips most pairings that cannot improve on it, with the same outcome.
double shapeMeasureForPermutationBelow(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                                       double inverseNormProduct, double limit);

// The same S together with the rotation W = V·Uᵀ (measured onto reference) that reaches it; the
// assignment must fit the lists (as shapeMeasureForPermutation checks), else S is 100 and W the
// identity.
double shapeMeasureWithRotation(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                                double inverseNormProduct, Mat3d& measuredToReference);

// sqrt(Σ |a·R·p_π(i) − b·q_i|² / n) over the measured points; R takes reference onto measured
// orientation. 0 for an empty measured list.
double assignmentRmsd(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                      const Mat3d& rotation, double scaleReference, double scaleMeasured);

// Stores S, builds idealizedPoints (reference vertex of each atom, rotated by R, scaled, placed
// about the centroid) and stores and returns rmsd against the untranslated measured atoms.
double finishShapeMeasure(ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                          const Mat3d& rotation, double shapeMeasure, double measuredNormSquared,
                          double referenceNormSquared);

// Inertia tensor of unit masses at the first `count` points about their centroid in the upper
// 3×3 block (entries below 1e-6 in magnitude set to 0), (centroid, 1) in the fourth column.
InertiaTensor4d pointSetInertiaTensor(const Vec3d* points, std::size_t count);

// Eigenvectors (rows) and eigenvalues of the tensor's 3×3 block, ascending.
PrincipalAxes principalAxes(const InertiaTensor4d& tensor);

// Rotation R with R·from = to, for unit vectors; a half turn about a perpendicular axis when they
// are opposite.
Mat3d rotationBetweenVectors(const Vec3d& from, const Vec3d& to);

// M = U·Σ·Vᵀ through the eigenvectors of MᵀM and a Givens QR of M·V; no failure outcome.
SingularValueDecomposition3d singularValueDecomposition3d(const Mat3d& m);

// Singular values of a centred point set seen as a 3 × n matrix (square roots of the eigenvalues
// of its second-moment tensor Σ p·pᵀ), descending; zeros for an empty list.
std::array<double, 3> pointSetSingularValues(const std::vector<Vec3d>& centred);

// A lower bound on S over every rotation, scale and pairing of two centred point sets of equal
// count, from their singular values alone (von Neumann's trace inequality: the overlap is at most
// Σσ_i(Q)σ_i(P) / (|Q|·|P|)). It separates planar, linear and three-dimensional sets without a
// search. Rounding moves it by far less than kShapeMeasureBoundMargin, which callers that prune
// with it subtract first. 0 when either set has zero norm.
double shapeMeasureLowerBound(const std::array<double, 3>& measured, const std::array<double, 3>& reference);

// How far a computed bound may be trusted to stay below the true S: callers skip a search only
// when the bound minus this margin is still above the S it would have to beat.
inline constexpr double kShapeMeasureBoundMargin = 1e-3;

// Orders one centre's results by ascending S (plain a.S < b.S; equal S in no defined order).
void sortShapeMeasureResults(std::vector<ShapeMeasureCalculator>& results);

// Environments of up to this many points (five ligands) are solved by the exhaustive search,
// larger ones by the heuristic search.
inline constexpr std::size_t kExhaustiveSearchPointLimit = 6;

// The calling protocol above for one centre: the atoms (centre first, Å, Cartesian) against each
// shape in list order, each result carrying its shape, sorted by ascending S. Empty for no shapes.
std::vector<ShapeMeasureCalculator> computeShapeMeasures(const std::vector<Vec3d>& atoms,
                                                         const std::vector<ReferenceShape>& shapes);
