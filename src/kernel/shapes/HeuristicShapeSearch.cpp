// Heuristic shape-measure search. The refinement alternates the best rotation for a pairing
// (Kabsch) with the best pairing for a rotation (minimum-cost assignment on unit-norm point sets);
// both steps can only raise the overlap, so S never rises from pass to pass.
//
// Index: norms and cost matrix · seeds · rotation grid · refinement (computeShapeMeasure)
#include "kernel/shapes/HeuristicShapeSearch.h"

#include <algorithm>  // std::max
#include <cmath>    // std::sqrt, std::fabs, std::acos
#include <cstdint>  // std::uint64_t
#include <utility>  // std::move, std::swap

#include "kernel/shapes/HungarianAssignment.h"  // solveAssignmentHungarian
#include "kernel/shapes/PointAlgebra.h"         // dot, cross, apply, determinant
#include "kernel/crystal/LinearAlgebra.h"                       // rotationMatrixAxisAngle, vec3dNormalize

using namespace point_algebra;

// ---------------------------------------------------------------------------------------------
// Norms and cost matrix
// ---------------------------------------------------------------------------------------------

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kPerfectMatch = 1e-12;  // S this small cannot be lowered beyond rounding

struct SearchNorms {
    double referenceSquared = 0;  // |P|²
    double measuredSquared = 0;   // |Q|²
    double inverseReference = 0;  // 1/|P|
    double inverseMeasured = 0;   // 1/|Q|
    double inverseProduct = 0;    // 1/(|P|·|Q|)
};

// False when the lists cannot be searched or either set has zero norm.
bool searchNorms(const ShapeMeasureCalculator& c, SearchNorms& norms)
{
    const std::size_t n = c.referencePoints.size();
    if (n < 2 || n > 13 || c.measuredPoints.size() != n) return false;
    norms.referenceSquared = sumOfSquaredLengths(c.referencePoints);
    norms.measuredSquared = sumOfSquaredLengths(c.measuredPoints);
    if (norms.referenceSquared == 0.0 || norms.measuredSquared == 0.0) return false;
    norms.inverseReference = 1.0 / std::sqrt(norms.referenceSquared);
    norms.inverseMeasured = 1.0 / std::sqrt(norms.measuredSquared);
    norms.inverseProduct = norms.inverseReference * norms.inverseMeasured;
    return true;
}

// Cost matrices and assignment storage of one search, reused by every solve so that the grid's
// hundreds of solves allocate nothing. The centre never enters the matrix.
class PairingSolver {
public:
    PairingSolver(const ShapeMeasureCalculator& c, const SearchNorms& norms)
    {
        const std::size_t n = c.referencePoints.size();
        ligands_ = n - 1;
        for (std::size_t k = 1; k < n; ++k) {
            reference_.push_back(scale(c.referencePoints[k], norms.inverseReference));
            measured_.push_back(scale(c.measuredPoints[k], norms.inverseMeasured));
        }
        cost_.resize(ligands_ * ligands_);
    }

    // Pairing for R (reference onto measured): cost(j, m) = |R·p_j/|P| − q_m/|Q||².
    bool solveForRotation(const Mat3d& r, ShapeAssignment& assignment)
    {
        for (std::size_t j = 0; j < ligands_; ++j) {
            const Vec3d rotated = apply(r, reference_[j]);
            for (std::size_t m = 0; m < ligands_; ++m) cost_[j * ligands_ + m] = squaredDistance(rotated, measured_[m]);
        }
        return solve(assignment);
    }

    // Pairing for W (measured onto reference): cost(j, m) = |p_j/|P| − W·q_m/|Q||².
    bool solveForInverseRotation(const Mat3d& w, ShapeAssignment& assignment)
    {
        rotated_.resize(ligands_);
        for (std::size_t m = 0; m < ligands_; ++m) rotated_[m] = apply(w, measured_[m]);
        for (std::size_t j = 0; j < ligands_; ++j)
            for (std::size_t m = 0; m < ligands_; ++m) cost_[j * ligands_ + m] = squaredDistance(reference_[j], rotated_[m]);
        return solve(assignment);
    }

private:
    // Assignment entry m = (row of column m) + 1.
    bool solve(ShapeAssignment& assignment)
    {
        if (!solveAssignmentHungarian(cost_, rowToColumn_, columnToRow_, workspace_)) return false;
        assignment.resize(ligands_);
        for (std::size_t m = 0; m < ligands_; ++m) assignment[m] = static_cast<std::uint8_t>(columnToRow_[m] + 1);
        return true;
    }

    std::size_t ligands_ = 0;
    std::vector<Vec3d> reference_, measured_, rotated_;  // ligands scaled to unit total norm
    std::vector<double> cost_;
    std::vector<int> rowToColumn_, columnToRow_;
    HungarianWorkspace workspace_;
};

bool makeCandidate(const ShapeMeasureCalculator& c, const SearchNorms& norms, const Mat3d& rotation,
                   PairingSolver& solver, std::vector<ShapeCandidate>& candidates)
{
    ShapeCandidate candidate;
    if (!solver.solveForRotation(rotation, candidate.assignment)) return false;
    candidate.rotation = rotation;
    candidate.rmsd = assignmentRmsd(c, candidate.assignment, rotation, norms.inverseReference, norms.inverseMeasured);
    candidate.shapeMeasure = shapeMeasureForPermutation(c, candidate.assignment, norms.inverseProduct);
    candidates.push_back(std::move(candidate));
    return true;
}

// The grid rotations Rz(α)·Rx(β)·Rz(γ) in search order (α outermost, γ innermost). α and γ run
// over the full turn: limited to 0° … 150° the grid covers only a quarter of the rotations, and a
// reference without the matching two-fold axes is then missed even when the environment is that
// very shape in another orientation.
constexpr int kGridStep = 30;
constexpr int kGridTurnSteps = 360 / kGridStep;
constexpr std::size_t kGridSize = (360 / kGridStep) * (180 / kGridStep) * (360 / kGridStep);

struct GridRotation {
    Mat3d matrix;
    int gammaStep;   // γ / 30°
    // β = 0 and α > 0: Rz(α + γ), a rotation that α = 0 has already given earlier in the order
    bool repeat;
};

const std::vector<GridRotation>& gridRotations()
{
    static const std::vector<GridRotation> rotations = [] {
        std::vector<GridRotation> list;
        list.reserve(kGridSize);
        const Vec3d zAxis{0, 0, 1}, xAxis{1, 0, 0};
        for (int alpha = 0; alpha < 360; alpha += kGridStep) {
            const Mat3d rzAlpha = rotationMatrixAxisAngle(zAxis, alpha);
            for (int beta = 0; beta < 180; beta += kGridStep) {
                const Mat3d outer = multiplyMatrix3(rzAlpha, rotationMatrixAxisAngle(xAxis, beta));
                for (int gamma = 0; gamma < 360; gamma += kGridStep)
                    list.push_back({multiplyMatrix3(outer, rotationMatrixAxisAngle(zAxis, gamma)), gamma / kGridStep,
                                    beta == 0 && alpha != 0});
            }
        }
        return list;
    }();
    return rotations;
}

// The number of grid steps of γ after which the reference repeats itself: the least turn about z
// among 30°, 60°, … that maps its points (centre to centre) onto themselves, in steps; 12 when
// none does. The grid rotation Z·Rz(t) for such a turn t gives the pairing of Z with the
// reference's vertices relabelled by that symmetry, and the same S.
int referencePeriodAboutZ(const std::vector<Vec3d>& p)
{
    double scaleSquared = 1.0;
    for (const Vec3d& v : p) scaleSquared = std::max(scaleSquared, squaredLength(v));
    const double tolerance = 1e-20 * scaleSquared;   // squared; the table's digits hold 1e-12
    for (int steps = 1; steps < kGridTurnSteps; ++steps) {
        if (kGridTurnSteps % steps != 0) continue;   // the turns that repeat form a cyclic group
        const Mat3d turn = rotationMatrixAxisAngle(Vec3d{0, 0, 1}, steps * kGridStep);
        bool maps = true;
        for (std::size_t i = 0; i < p.size() && maps; ++i) {
            const Vec3d r = apply(turn, p[i]);
            bool found = false;
            for (std::size_t j = 0; j < p.size() && !found; ++j)
                found = (i == 0) == (j == 0) && squaredDistance(r, p[j]) < tolerance;
            maps = found;
        }
        if (maps) return steps;
    }
    return kGridTurnSteps;
}

// Set of pairings already evaluated by the grid: each packed into 4 bits per entry (at most 12
// entries of at most 12), open addressing in a table twice the grid's size.
class PairingSet {
public:
    PairingSet() : slots_(2 * kGridSize, 0) {}

    // True when the pairing was new (and is now in the set).
    bool insert(const ShapeAssignment& assignment)
    {
        std::uint64_t key = 0;
        for (const std::uint8_t entry : assignment) key = (key << 4) | entry;
        std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) % slots_.size();
        while (slots_[slot] != 0) {
            if (slots_[slot] == key) return false;
            slot = (slot + 1) % slots_.size();
        }
        slots_[slot] = key;
        return true;
    }

private:
    std::vector<std::uint64_t> slots_;  // 0 marks a free slot; packed pairings are never 0
};

Vec3d normalised(Vec3d v)
{
    vec3dNormalize(v);
    return v;
}

// Longest difference p_i − p_j over ligand pairs i < j; the first of equal lengths is kept.
Vec3d longestLigandDifference(const std::vector<Vec3d>& points)
{
    Vec3d longest;
    double longestSquared = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const Vec3d d = vec3dSubtract(points[i], points[j]);
            if (squaredLength(d) > longestSquared) {
                longestSquared = squaredLength(d);
                longest = d;
            }
        }
    return longest;
}

// Normal (p_j − p_i) × (p_k − p_i) of the ligand triangle of largest perimeter; zero without one.
Vec3d largestTriangleNormal(const std::vector<Vec3d>& points)
{
    Vec3d normal;
    double largest = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                const Vec3d ij = vec3dSubtract(points[j], points[i]);
                const Vec3d ik = vec3dSubtract(points[k], points[i]);
                const double perimeter = vec3dLength(ij) + vec3dLength(ik) + vec3dLength(vec3dSubtract(points[k], points[j]));
                if (perimeter > largest) {
                    largest = perimeter;
                    normal = cross(ij, ik);
                }
            }
    return normal;
}

// Index of the point whose direction is most nearly perpendicular to `axis`; the first wins.
template <typename Direction>
std::size_t mostPerpendicular(const Vec3d& axis, std::size_t count, Direction direction)
{
    std::size_t best = 0;
    double least = 1.0;
    for (std::size_t k = 0; k < count; ++k) {
        const double value = std::fabs(dot(axis, direction(k)));
        if (value < least) {
            least = value;
            best = k;
        }
    }
    return best;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Seeds
// ---------------------------------------------------------------------------------------------

bool shapeCandidateBefore(const ShapeCandidate& a, const ShapeCandidate& b)
{
    if (std::fabs(a.shapeMeasure - b.shapeMeasure) < 1e-8) return a.rmsd < b.rmsd;
    return a.shapeMeasure < b.shapeMeasure;
}

void sortShapeCandidatesSeedOrder(std::vector<ShapeCandidate>& candidates)
{
    // Insertion sort: stable, and sound for an order with a tolerance, which is not a strict weak
    // ordering and so unfit for the standard sorts. The list holds at most four entries.
    for (std::size_t i = 1; i < candidates.size(); ++i)
        for (std::size_t j = i; j > 0 && shapeCandidateBefore(candidates[j], candidates[j - 1]); --j)
            std::swap(candidates[j], candidates[j - 1]);
}

std::vector<ShapeCandidate> seedShapeCandidates(const ShapeMeasureCalculator& calculator, double enoughMeasure)
{
    std::vector<ShapeCandidate> candidates;
    candidates.reserve(6);
    SearchNorms norms;
    if (!searchNorms(calculator, norms)) return candidates;
    const auto& p = calculator.referencePoints;
    const auto& q = calculator.measuredPoints;
    const std::size_t n = p.size();
    PairingSolver solver(calculator, norms);

    // Principal axes. The product is transpose(axesRef)·axesMeas as the method defines it.
    const PrincipalAxes axesRef = principalAxes(pointSetInertiaTensor(p.data(), n));
    const PrincipalAxes axesMeas = principalAxes(pointSetInertiaTensor(q.data(), n));
    const auto squares = [](const double* e) { return e[0] * e[0] + e[1] * e[1] + e[2] * e[2]; };
    Mat3d r0;
    if (squares(axesRef.eigenvalues) > 0.0 && squares(axesMeas.eigenvalues) > 0.0)
        r0 = multiplyMatrix3(transposeMatrix3(axesRef.axisMatrix), axesMeas.axisMatrix);
    if (determinant(r0) < 0)
        for (int c = 0; c < 3; ++c) r0.at(2, c) = -r0.at(2, c);
    makeCandidate(calculator, norms, r0, solver, candidates);
    const auto enough = [&] { return !candidates.empty() && candidates.back().shapeMeasure <= enoughMeasure; };
    if (enough()) return candidates;

    // Longest vector, then a turn about it that brings the most perpendicular directions together.
    const Vec3d uRef = normalised(longestLigandDifference(p));
    const Vec3d uMeas = normalised(longestLigandDifference(q));
    Mat3d r1 = rotationBetweenVectors(uRef, uMeas);
    const std::size_t a = mostPerpendicular(uMeas, n, [&](std::size_t k) { return normalised(multiplyMatrix3(r1, p[k])); });
    const std::size_t b = mostPerpendicular(uMeas, n, [&](std::size_t k) { return normalised(q[k]); });
    double cosine = dot(normalised(multiplyMatrix3(r1, p[a])), normalised(q[b]));
    cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
    r1 = multiplyMatrix3(r1, rotationMatrixAxisAngle(uRef, std::acos(cosine) * 180.0 / kPi));
    makeCandidate(calculator, norms, r1, solver, candidates);
    if (enough()) return candidates;

    // Largest triangle.
    const Mat3d r2 = rotationBetweenVectors(normalised(largestTriangleNormal(p)), normalised(largestTriangleNormal(q)));
    makeCandidate(calculator, norms, r2, solver, candidates);
    return candidates;
}

// ---------------------------------------------------------------------------------------------
// Rotation grid
// ---------------------------------------------------------------------------------------------

bool rotationGridWanted(const ShapeCandidate& best)
{
    return best.shapeMeasure > kPerfectMatch;
}

ShapeCandidate rotationGridSearch(const ShapeMeasureCalculator& calculator, const ShapeCandidate& best)
{
    ShapeCandidate gridBest = best;
    SearchNorms norms;
    if (!searchNorms(calculator, norms)) return gridBest;
    PairingSolver solver(calculator, norms);
    PairingSet evaluated;
    ShapeAssignment assignment;
    // Rotations that repeat an earlier one, or differ from an earlier one by a turn of the
    // reference onto itself, give pairings of an S already met: they are not tried.
    const int period = referencePeriodAboutZ(calculator.referencePoints);
    for (const GridRotation& grid : gridRotations()) {
        if (grid.repeat || grid.gammaStep >= period) continue;
        const Mat3d& z = grid.matrix;
        if (!solver.solveForRotation(z, assignment)) continue;
        // Many rotations give the same pairing, and a pairing's S does not depend on the
        // rotation that found it: one already evaluated cannot be strictly below the grid best.
        if (!evaluated.insert(assignment)) continue;
        const double s = shapeMeasureForPermutationBelow(calculator, assignment, norms.inverseProduct, gridBest.shapeMeasure);
        if (s < gridBest.shapeMeasure) {
            gridBest.rotation = z;
            gridBest.rmsd = 0.0;
            gridBest.shapeMeasure = s;
            gridBest.assignment = assignment;
        }
    }
    return gridBest;
}

// ---------------------------------------------------------------------------------------------
// Refinement
// ---------------------------------------------------------------------------------------------

void computeShapeMeasure(ShapeMeasureCalculator& calculator, double sufficientMeasure)
{
    calculator.shapeMeasure = 100.0;
    SearchNorms norms;
    if (!searchNorms(calculator, norms)) return;
    const std::size_t ligands = calculator.referencePoints.size() - 1;

    // A caller content with a small S needs only the first seed that shows it; without one
    // (sufficientMeasure 0) every seed is made, so that an exact 0 still meets the other seeds.
    std::vector<ShapeCandidate> candidates = seedShapeCandidates(calculator, sufficientMeasure > 0.0 ? sufficientMeasure : -1.0);
    if (candidates.empty()) return;
    sortShapeCandidatesSeedOrder(candidates);
    // The grid is tried whenever the best seed can still improve. Skipping it for seeds below
    // S 6.5 (and N·rmsd below 0.85) leaves the search in a seed's local minimum: ideal shapes in
    // some orientations then measured S 2 to 6 against themselves.
    if (candidates.front().shapeMeasure <= sufficientMeasure) {
        // Enough for the caller: neither the grid nor the refinement is needed to show it.
        Mat3d w;
        const ShapeAssignment& seed = candidates.front().assignment;
        const double s = shapeMeasureWithRotation(calculator, seed, norms.inverseProduct, w);
        finishShapeMeasure(calculator, seed, transposeMatrix3(w), s, norms.measuredSquared, norms.referenceSquared);
        return;
    }
    if (rotationGridWanted(candidates.front())) {
        ShapeCandidate gridBest = rotationGridSearch(calculator, candidates.front());
        if (gridBest.shapeMeasure < candidates.front().shapeMeasure) {
            candidates.push_back(std::move(gridBest));
            for (std::size_t i = candidates.size() - 1; i > 0 && candidates[i].shapeMeasure < candidates[i - 1].shapeMeasure; --i)
                std::swap(candidates[i], candidates[i - 1]);
        }
    }

    ShapeAssignment assignment = candidates.front().assignment;
    double previous = 100.0;
    bool exchangeDone = false;
    PairingSolver solver(calculator, norms);
    ShapeAssignment passAssignment;
    // Every continuing pass lowers S (or is the single exchange pass), so the loop ends; the cap
    // only guards against a pathological run of ever tinier steps.
    constexpr int kPassLimit = 1000;
    for (int pass = 1;; ++pass) {
        Mat3d w;
        const double current = shapeMeasureWithRotation(calculator, assignment, norms.inverseProduct, w);
        passAssignment = assignment;
        if (!solver.solveForInverseRotation(w, assignment)) {
            calculator.shapeMeasure = 100.0;
            return;
        }
        bool exchanged = false;
        if (!exchangeDone && std::fabs(previous - current) < 1e-8 && assignment == passAssignment) {
            double lowest = current;
            std::size_t bestI = 0, bestJ = 0;
            for (std::size_t i = 0; i + 1 < ligands; ++i)
                for (std::size_t j = i + 1; j < ligands; ++j) {
                    std::swap(assignment[i], assignment[j]);
                    const double s = shapeMeasureForPermutation(calculator, assignment, norms.inverseProduct);
                    std::swap(assignment[i], assignment[j]);
                    if (s < lowest) {
                        lowest = s;
                        bestI = i;
                        bestJ = j;
                        exchanged = true;
                    }
                }
            if (exchanged) std::swap(assignment[bestI], assignment[bestJ]);
            exchangeDone = true;
        }

        if ((exchanged || previous > current) && pass < kPassLimit) {
            previous = current;
            continue;
        }
        finishShapeMeasure(calculator, assignment, transposeMatrix3(w), current, norms.measuredSquared,
                           norms.referenceSquared);
        return;
    }
}
