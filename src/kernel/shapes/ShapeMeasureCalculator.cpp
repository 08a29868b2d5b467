// Continuous shape measures after Pinsky and Avnir (Inorg. Chem. 1998, 37, 5575): for a fixed
// pairing the best rotation comes from the SVD of the correlation matrix (Kabsch), and the best
// uniform scale reduces the measure to S = 100·(1 − c²) with c the normalised overlap.
//
// Index: copy · centring and loading · S of one pairing · exhaustive search ·
// finishing · inertia tensor and principal axes · rotation between vectors · SVD · result order ·
// one centre against its shapes
#include "kernel/shapes/ShapeMeasureCalculator.h"

#include <algorithm>  // std::next_permutation, std::sort, std::min, std::max, std::clamp
#include <cmath>      // std::sqrt, std::fabs, std::acos, std::cos

#include "kernel/shapes/PointAlgebra.h"  // dot, cross, determinant
#include "kernel/crystal/JacobiSolver3.h"                // jacobiEigenSymmetric3

using namespace point_algebra;

// ---------------------------------------------------------------------------------------------
// Copy
// ---------------------------------------------------------------------------------------------

ShapeMeasureCalculator copyShapeMeasureCalculator(const ShapeMeasureCalculator& source) { return source; }

// ---------------------------------------------------------------------------------------------
// Centring and loading
// ---------------------------------------------------------------------------------------------

void centerOnCentroid(std::vector<Vec3d>& points, Vec3d& centroid)
{
    centroid = Vec3d{};
    if (points.empty()) return;
    for (const auto& p : points) centroid = add(centroid, p);
    centroid = scale(centroid, 1.0 / static_cast<double>(points.size()));
    for (auto& p : points) p = vec3dSubtract(p, centroid);
}

void loadReferenceShape(ShapeMeasureCalculator& calculator, ReferenceShape shape)
{
    calculator.referencePoints = referenceShapeCoordinates(shape);
    Vec3d ownCentroid;
    centerOnCentroid(calculator.referencePoints, ownCentroid);
}

// ---------------------------------------------------------------------------------------------
// S of one pairing
// ---------------------------------------------------------------------------------------------

namespace {

bool searchableLengths(const ShapeMeasureCalculator& c)
{
    const std::size_t n = c.referencePoints.size();
    return n >= 2 && n <= 13 && c.measuredPoints.size() == n;
}

// Reference index paired with measured point i, or n when the assignment does not fit.
std::size_t pairedIndex(const ShapeAssignment& assignment, std::size_t i, std::size_t n)
{
    if (i == 0) return 0;
    const std::size_t j = assignment[i - 1];
    return j >= 1 && j < n ? j : n;
}

bool assignmentFits(const ShapeAssignment& assignment, std::size_t n)
{
    if (assignment.size() + 1 != n) return false;
    for (const auto j : assignment)
        if (j < 1 || j >= n) return false;
    return true;
}

struct PairingFit {
    double shapeMeasure = 100.0;
    Mat3d measuredToReference;  // W = V·Uᵀ
};

// The cross-covariance Σ q_i p_π(i)ᵀ of a pairing that fits the point lists.
Mat3d crossCovariance(const ShapeMeasureCalculator& c, const ShapeAssignment& assignment)
{
    const auto& q = c.measuredPoints;
    const auto& p = c.referencePoints;
    const std::size_t n = q.size();
    Mat3d m;
    for (double& e : m.m) e = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d& qi = q[i];
        const Vec3d& pi = p[pairedIndex(assignment, i, n)];
        const double qv[3] = {qi.x, qi.y, qi.z}, pv[3] = {pi.x, pi.y, pi.z};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col) m.at(r, col) += qv[r] * pv[col];
    }
    return m;
}

// Steps 1–5 of the measure for one pairing that fits the point lists.
PairingFit fitPairing(const ShapeMeasureCalculator& c, const ShapeAssignment& assignment, double inverseNormProduct)
{
    const auto& q = c.measuredPoints;
    const auto& p = c.referencePoints;
    const std::size_t n = q.size();
    const Mat3d m = crossCovariance(c, assignment);
    SingularValueDecomposition3d svd = singularValueDecomposition3d(m);
    if (determinant(svd.v) < 0)
        for (int r = 0; r < 3; ++r) svd.v.at(r, 2) = -svd.v.at(r, 2);
    PairingFit fit;
    fit.measuredToReference = multiplyMatrix3(svd.v, transposeMatrix3(svd.u));
    double t = 0;
    for (std::size_t i = 0; i < n; ++i)
        t += dot(multiplyMatrix3(fit.measuredToReference, q[i]), p[pairedIndex(assignment, i, n)]);
    double overlap = t * inverseNormProduct;
    // Not-a-number (a point set of zero norm) counts as no overlap, so S is 100, never NaN.
    if (!(overlap > 0.0)) overlap = 0.0;
    if (overlap > 1.0) overlap = 1.0;
    fit.shapeMeasure = 100.0 - (10.0 * overlap) * (10.0 * overlap);
    return fit;
}

} // namespace

double shapeMeasureForPermutation(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                                  double inverseNormProduct)
{
    const std::size_t n = calculator.measuredPoints.size();
    if (calculator.referencePoints.size() != n || n < 2 || !assignmentFits(assignment, n)) return 100.0;
    return fitPairing(calculator, assignment, inverseNormProduct).shapeMeasure;
}

double shapeMeasureForPermutationBelow(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                                       double inverseNormProduct, double limit)
{
    const std::size_t n = calculator.measuredPoints.size();
    if (calculator.referencePoints.size() != n || n < 2 || !assignmentFits(assignment, n)) return 100.0;
    // The overlap of the best rotation is at most σ1 + σ2 + σ3 of the cross-covariance H (von
    // Neumann); the σ² are the eigenvalues of HᵀH, here by the trigonometric solution of its cubic.
    // Each eigenvalue is raised by far more than that solution's rounding (its worst, near equal
    // or vanishing eigenvalues, is about 1e-8 of the trace) before its root is taken, so the sum
    // stays above the true one.
    const Mat3d h = crossCovariance(calculator, assignment);
    double g[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g[r][c] = h.at(0, r) * h.at(0, c) + h.at(1, r) * h.at(1, c) + h.at(2, r) * h.at(2, c);
    const double trace = g[0][0] + g[1][1] + g[2][2];
    const double mean = trace / 3.0;
    const double off = g[0][1] * g[0][1] + g[0][2] * g[0][2] + g[1][2] * g[1][2];
    const double spread = std::sqrt(((g[0][0] - mean) * (g[0][0] - mean) + (g[1][1] - mean) * (g[1][1] - mean) +
                                     (g[2][2] - mean) * (g[2][2] - mean) + 2.0 * off) / 6.0);
    double eigen[3] = {mean, mean, mean};
    if (spread > 0.0) {
        double b[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) b[r][c] = (g[r][c] - (r == c ? mean : 0.0)) / spread;
        const double half = (b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                             b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                             b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0])) / 2.0;
        const double phi = std::acos(std::clamp(half, -1.0, 1.0)) / 3.0;
        constexpr double kThirdTurn = 2.0943951023931957;
        eigen[0] = mean + 2.0 * spread * std::cos(phi);
        eigen[2] = mean + 2.0 * spread * std::cos(phi + kThirdTurn);
        eigen[1] = trace - eigen[0] - eigen[2];
    }
    const double raise = 1e-6 * trace;
    double sum = 0.0;
    for (const double e : eigen) sum += std::sqrt(std::max(e, 0.0) + raise);
    const double overlap = sum * inverseNormProduct + 1e-6;
    const double bound = overlap >= 1.0 ? 0.0 : 100.0 - (10.0 * overlap) * (10.0 * overlap);
    if (bound > limit + 1e-6) return bound;
    return fitPairing(calculator, assignment, inverseNormProduct).shapeMeasure;
}

double shapeMeasureWithRotation(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                                double inverseNormProduct, Mat3d& measuredToReference)
{
    measuredToReference = Mat3d{};
    const std::size_t n = calculator.measuredPoints.size();
    if (calculator.referencePoints.size() != n || n < 2 || !assignmentFits(assignment, n)) return 100.0;
    const PairingFit fit = fitPairing(calculator, assignment, inverseNormProduct);
    measuredToReference = fit.measuredToReference;
    return fit.shapeMeasure;
}

double assignmentRmsd(const ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                      const Mat3d& rotation, double scaleReference, double scaleMeasured)
{
    const auto& q = calculator.measuredPoints;
    const auto& p = calculator.referencePoints;
    const std::size_t n = q.size();
    if (n == 0) return 0.0;
    if (p.size() != n || !assignmentFits(assignment, n)) return 0.0;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d r = scale(multiplyMatrix3(rotation, p[pairedIndex(assignment, i, n)]), scaleReference);
        sum += squaredDistance(r, scale(q[i], scaleMeasured));
    }
    return std::sqrt(sum / static_cast<double>(n));
}

// ---------------------------------------------------------------------------------------------
// Exhaustive search
// ---------------------------------------------------------------------------------------------

namespace {

// The permutations of the reference ligands, the identity left out, that a proper rotation about
// the reference centroid realises with the centre kept in place. A permutation that keeps every
// dot product of the centred points is an orthogonal map; when the points span space it must also
// keep the sign of a spanning triple's determinant, else (a planar or linear set) the reflection
// in that plane makes it proper.
class ReferenceRotations {
public:
    explicit ReferenceRotations(const std::vector<Vec3d>& p)
    {
        const std::size_t n = p.size();
        double scaleSquared = 0;
        for (const Vec3d& v : p) scaleSquared = std::max(scaleSquared, dot(v, v));
        const double tolerance = 1e-9 * std::max(scaleSquared, 1e-300);
        // The spanning triple of largest volume, if the set spans space.
        std::size_t ta = 0, tb = 0, tc = 0;
        double volume = 0;
        for (std::size_t a = 0; a < n; ++a)
            for (std::size_t b = a + 1; b < n; ++b)
                for (std::size_t c = b + 1; c < n; ++c) {
                    const double d = std::fabs(dot(p[a], cross(p[b], p[c])));
                    if (d > volume) {
                        volume = d;
                        ta = a;
                        tb = b;
                        tc = c;
                    }
                }
        const bool spatial = volume > 1e-6 * scaleSquared * std::sqrt(scaleSquared);
        ShapeAssignment sigma(n);   // here indexed by point, sigma[0] = 0
        for (std::size_t k = 0; k < n; ++k) sigma[k] = static_cast<std::uint8_t>(k);
        do {
            if (!isIdentity(sigma) && isRotation(p, sigma, tolerance, spatial, ta, tb, tc)) maps_.push_back(sigma);
        } while (std::next_permutation(sigma.begin() + 1, sigma.end()));
    }

    // Whether the assignment comes first in lexicographic order among all assignments that a
    // rotation of the reference turns it into (they share S, W rotated and the idealised points).
    bool isFirstOfItsClass(const ShapeAssignment& assignment) const
    {
        for (const ShapeAssignment& map : maps_) {
            for (std::size_t k = 0; k < assignment.size(); ++k) {
                const std::uint8_t image = map[assignment[k]];
                if (image != assignment[k]) {
                    if (image < assignment[k]) return false;
                    break;
                }
            }
        }
        return true;
    }

private:
    static bool isIdentity(const ShapeAssignment& sigma)
    {
        for (std::size_t k = 0; k < sigma.size(); ++k)
            if (sigma[k] != k) return false;
        return true;
    }

    static bool isRotation(const std::vector<Vec3d>& p, const ShapeAssignment& sigma, double tolerance,
                           bool spatial, std::size_t a, std::size_t b, std::size_t c)
    {
        const std::size_t n = p.size();
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i; j < n; ++j)
                if (std::fabs(dot(p[i], p[j]) - dot(p[sigma[i]], p[sigma[j]])) > tolerance) return false;
        if (!spatial) return true;
        const double before = dot(p[a], cross(p[b], p[c]));
        const double after = dot(p[sigma[a]], cross(p[sigma[b]], p[sigma[c]]));
        return (before > 0) == (after > 0);
    }

    std::vector<ShapeAssignment> maps_;   // every rotation but the identity, indexed by point
};

} // namespace

void computeShapeMeasureExhaustive(ShapeMeasureCalculator& calculator)
{
    calculator.shapeMeasure = 100.0;
    if (!searchableLengths(calculator)) return;
    const double referenceNorm = sumOfSquaredLengths(calculator.referencePoints);
    const double measuredNorm = sumOfSquaredLengths(calculator.measuredPoints);
    const double inverseNormProduct = 1.0 / std::sqrt(referenceNorm * measuredNorm);

    // Pairings that a rotation of the reference maps onto each other have one S; of each such
    // class only the first in lexicographic order is fitted, the one that wins the class's tie.
    const ReferenceRotations rotations(calculator.referencePoints);
    const std::size_t ligands = calculator.measuredPoints.size() - 1;
    ShapeAssignment assignment(ligands);
    for (std::size_t k = 0; k < ligands; ++k) assignment[k] = static_cast<std::uint8_t>(k + 1);
    double bestShapeMeasure = 100.0;
    Mat3d bestW;
    ShapeAssignment bestAssignment = assignment;
    do {
        if (!rotations.isFirstOfItsClass(assignment)) continue;
        const PairingFit fit = fitPairing(calculator, assignment, inverseNormProduct);
        if (fit.shapeMeasure < bestShapeMeasure) {
            bestShapeMeasure = fit.shapeMeasure;
            bestW = fit.measuredToReference;
            bestAssignment = assignment;
        }
    } while (std::next_permutation(assignment.begin(), assignment.end()));
    finishShapeMeasure(calculator, bestAssignment, transposeMatrix3(bestW), bestShapeMeasure, measuredNorm,
                       referenceNorm);
}

// ---------------------------------------------------------------------------------------------
// Finishing
// ---------------------------------------------------------------------------------------------

double finishShapeMeasure(ShapeMeasureCalculator& calculator, const ShapeAssignment& assignment,
                          const Mat3d& rotation, double shapeMeasure, double measuredNormSquared,
                          double referenceNormSquared)
{
    calculator.shapeMeasure = shapeMeasure;
    const auto& q = calculator.measuredPoints;
    const auto& p = calculator.referencePoints;
    const std::size_t n = q.size();
    calculator.idealizedPoints.resize(n);
    const double overlapPart = std::min(std::max(100.0 - shapeMeasure, 0.0), 100.0);
    // A reference of zero norm cannot be scaled; its idealised points collapse onto the centroid.
    const double h = referenceNormSquared > 0.0
                         ? std::sqrt(overlapPart * measuredNormSquared / referenceNormSquared) / 10.0
                         : 0.0;
    const bool fits = p.size() == n && assignmentFits(assignment, n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3d vertex = fits ? p[pairedIndex(assignment, i, n)] : Vec3d{};
        calculator.idealizedPoints[i] = add(calculator.centroid, scale(multiplyMatrix3(rotation, vertex), h));
        sum += squaredDistance(calculator.idealizedPoints[i], add(calculator.centroid, q[i]));
    }
    calculator.rmsd = n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    return calculator.rmsd;
}

// ---------------------------------------------------------------------------------------------
// Inertia tensor and principal axes
// ---------------------------------------------------------------------------------------------

InertiaTensor4d pointSetInertiaTensor(const Vec3d* points, std::size_t count)
{
    InertiaTensor4d tensor;
    tensor.at(3, 3) = 1.0;
    if (count == 0 || points == nullptr) return tensor;
    Vec3d centre;
    for (std::size_t i = 0; i < count; ++i) centre = add(centre, points[i]);
    centre = scale(centre, 1.0 / static_cast<double>(count));
    double xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3d d = vec3dSubtract(points[i], centre);
        xx += d.x * d.x;
        yy += d.y * d.y;
        zz += d.z * d.z;
        xy += d.x * d.y;
        xz += d.x * d.z;
        yz += d.y * d.z;
    }
    const double block[3][3] = {{yy + zz, -xy, -xz}, {-xy, zz + xx, -yz}, {-xz, -yz, xx + yy}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) tensor.at(r, c) = std::fabs(block[r][c]) < 1e-6 ? 0.0 : block[r][c];
    tensor.at(0, 3) = centre.x;
    tensor.at(1, 3) = centre.y;
    tensor.at(2, 3) = centre.z;
    return tensor;
}

PrincipalAxes principalAxes(const InertiaTensor4d& tensor)
{
    JacobiSolver3 solver;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) solver.matrix.at(r, c) = tensor.at(r, c);
    solver.sortOrder = EigenSortOrder::Ascending;
    jacobiEigenSymmetric3(solver);
    PrincipalAxes axes;
    axes.axisMatrix = solver.eigenvectors;
    for (int k = 0; k < 3; ++k) axes.eigenvalues[k] = solver.eigenvalues[k];
    return axes;
}

// ---------------------------------------------------------------------------------------------
// Lower bound from singular values
// ---------------------------------------------------------------------------------------------

namespace {

// Eigenvalues of a symmetric 3×3 matrix in closed form (the trigonometric solution of the
// characteristic cubic), descending. Deterministic and free of iteration limits, which matters
// for a bound: its absolute error stays near rounding of the largest entry.
std::array<double, 3> symmetricEigenvaluesDescending(const double a[3][3])
{
    const double offDiagonal = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    std::array<double, 3> e{a[0][0], a[1][1], a[2][2]};
    if (offDiagonal > 0.0) {
        const double q = (a[0][0] + a[1][1] + a[2][2]) / 3.0;
        const double d0 = a[0][0] - q, d1 = a[1][1] - q, d2 = a[2][2] - q;
        const double p = std::sqrt((d0 * d0 + d1 * d1 + d2 * d2 + 2.0 * offDiagonal) / 6.0);
        if (p > 0.0) {
            const double b00 = d0 / p, b11 = d1 / p, b22 = d2 / p;
            const double b01 = a[0][1] / p, b02 = a[0][2] / p, b12 = a[1][2] / p;
            const double det = b00 * (b11 * b22 - b12 * b12) - b01 * (b01 * b22 - b12 * b02) +
                               b02 * (b01 * b12 - b11 * b02);
            const double r = std::min(1.0, std::max(-1.0, det / 2.0));
            const double phi = std::acos(r) / 3.0;
            constexpr double kThird = 2.0943951023931957;   // 2π/3
            e[0] = q + 2.0 * p * std::cos(phi);
            e[2] = q + 2.0 * p * std::cos(phi + kThird);
            e[1] = 3.0 * q - e[0] - e[2];
        }
    }
    std::sort(e.begin(), e.end(), [](double x, double y) { return x > y; });
    return e;
}

}  // namespace

std::array<double, 3> pointSetSingularValues(const std::vector<Vec3d>& centred)
{
    double m[3][3] = {};
    for (const Vec3d& p : centred) {
        const double v[3] = {p.x, p.y, p.z};
        for (int r = 0; r < 3; ++r)
            for (int c = r; c < 3; ++c) m[r][c] += v[r] * v[c];
    }
    m[1][0] = m[0][1];
    m[2][0] = m[0][2];
    m[2][1] = m[1][2];
    std::array<double, 3> sigma = symmetricEigenvaluesDescending(m);
    for (double& s : sigma) s = std::sqrt(std::max(s, 0.0));
    return sigma;
}

double shapeMeasureLowerBound(const std::array<double, 3>& measured, const std::array<double, 3>& reference)
{
    double cross = 0, qq = 0, pp = 0;
    for (int k = 0; k < 3; ++k) {
        cross += measured[k] * reference[k];
        qq += measured[k] * measured[k];
        pp += reference[k] * reference[k];
    }
    if (!(qq > 0.0) || !(pp > 0.0)) return 0.0;
    const double overlap = std::min(1.0, cross / std::sqrt(qq * pp));
    return std::max(0.0, 100.0 * (1.0 - overlap * overlap));
}

// ---------------------------------------------------------------------------------------------
// Rotation between vectors
// ---------------------------------------------------------------------------------------------

Mat3d rotationBetweenVectors(const Vec3d& from, const Vec3d& to)
{
    const double d = dot(from, to);
    Mat3d r;  // identity
    if (d > 0.999999) return r;
    if (d < -0.999999) {
        Vec3d u = std::fabs(from.x) > std::fabs(from.z) ? Vec3d{-from.y, from.x, 0.0} : Vec3d{0.0, -from.z, from.y};
        vec3dNormalize(u);
        const double uv[3] = {u.x, u.y, u.z};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.at(i, j) = 2.0 * uv[i] * uv[j] - (i == j ? 1.0 : 0.0);
        return r;
    }
    const Vec3d v = cross(from, to);
    const double vv[3] = {v.x, v.y, v.z};
    const double k = 1.0 / (1.0 + d);
    // [v]ₓ, the matrix of x ↦ v × x.
    const double skew[3][3] = {{0, -v.z, v.y}, {v.z, 0, -v.x}, {-v.y, v.x, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.at(i, j) = (i == j ? d : 0.0) + skew[i][j] + vv[i] * vv[j] * k;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Singular value decomposition
// ---------------------------------------------------------------------------------------------

SingularValueDecomposition3d singularValueDecomposition3d(const Mat3d& m)
{
    SingularValueDecomposition3d result;
    JacobiSolver3 solver;
    solver.matrix = multiplyMatrix3(transposeMatrix3(m), m);
    solver.sortOrder = EigenSortOrder::Descending;
    jacobiEigenSymmetric3(solver);
    result.v = transposeMatrix3(solver.eigenvectors);  // eigenvectors as columns
    Mat3d b = multiplyMatrix3(m, result.v);

    // QR of B by three Givens rotations; U gathers their transposes, so it stays proper.
    Mat3d& u = result.u;
    const auto givens = [&](int pivotRow, int entryRow, int column) {
        const double x = b.at(pivotRow, column), y = b.at(entryRow, column);
        const double r2 = x * x + y * y;
        if (r2 < 2.220446049250313e-16) return;
        const double r = std::sqrt(r2), c = x / r, s = y / r;
        for (int k = 0; k < 3; ++k) {
            const double pivot = b.at(pivotRow, k), entry = b.at(entryRow, k);
            b.at(pivotRow, k) = c * pivot + s * entry;
            b.at(entryRow, k) = -s * pivot + c * entry;
        }
        for (int k = 0; k < 3; ++k) {
            const double pivot = u.at(k, pivotRow), entry = u.at(k, entryRow);
            u.at(k, pivotRow) = c * pivot + s * entry;
            u.at(k, entryRow) = -s * pivot + c * entry;
        }
    };
    givens(0, 1, 0);
    givens(0, 2, 0);
    givens(1, 2, 1);
    for (int k = 0; k < 3; ++k) result.sigma[k] = b.at(k, k);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Result order
// ---------------------------------------------------------------------------------------------

void sortShapeMeasureResults(std::vector<ShapeMeasureCalculator>& results)
{
    std::sort(results.begin(), results.end(),
              [](const ShapeMeasureCalculator& a, const ShapeMeasureCalculator& b) {
                  return a.shapeMeasure < b.shapeMeasure;
              });
}

// ---------------------------------------------------------------------------------------------
// One centre against its shapes
// ---------------------------------------------------------------------------------------------

std::vector<ShapeMeasureCalculator> computeShapeMeasures(const std::vector<Vec3d>& atoms,
                                                         const std::vector<ReferenceShape>& shapes)
{
    ShapeMeasureCalculator prepared;
    prepared.measuredPoints = atoms;
    prepared.idealizedPoints = atoms;
    centerOnCentroid(prepared.measuredPoints, prepared.centroid);
    std::vector<ShapeMeasureCalculator> results;
    results.reserve(shapes.size());
    for (const ReferenceShape shape : shapes) {
        loadReferenceShape(prepared, shape);
        ShapeMeasureCalculator& result = results.emplace_back(copyShapeMeasureCalculator(prepared));
        result.shape = shape;
        if (atoms.size() <= kExhaustiveSearchPointLimit) computeShapeMeasureExhaustive(result);
        else computeShapeMeasure(result);
    }
    sortShapeMeasureResults(results);
    return results;
}
