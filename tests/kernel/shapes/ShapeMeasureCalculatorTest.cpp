#include "kernel/shapes/ShapeMeasureCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ShapeMeasureTestSupport.h"
#include "kernel/shapes/PointAlgebra.h"

using namespace shape_test;

namespace {

const std::vector<Vec3d> kOctahedron = {{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};

double determinantOf(const Mat3d& m)
{
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

void expectOrthonormal(const Mat3d& m)
{
    const Mat3d product = multiplyMatrix3(transposeMatrix3(m), m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(product.at(r, c), r == c ? 1.0 : 0.0, 1e-10);
}

} // namespace

// Every shape of the catalogue, placed anywhere at any size and orientation, measures 0 against
// itself, with its idealised points on the atoms.
TEST(ShapeMeasureCalculator, EveryReferenceShapeMeasuresZeroAgainstItself)
{
    std::mt19937 random(88);
    for (int index = 1; index <= 88; ++index) {
        const auto shape = static_cast<ReferenceShape>(index);
        SCOPED_TRACE(std::string(referenceShapeName(shape)));
        for (const bool stored : {true, false}) {
            const auto atoms = stored ? referenceShapeCoordinates(shape)
                                      : placedShape(shape, randomRotation(random), 2.37, {5.0, -3.0, 11.0});
            const ShapeMeasureCalculator c = measure(atoms, shape);
            EXPECT_NEAR(c.shapeMeasure, 0.0, 1e-8);
            EXPECT_NEAR(c.rmsd, 0.0, 1e-5);
            ASSERT_EQ(c.idealizedPoints.size(), atoms.size());
            for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_LT(distance(c.idealizedPoints[i], atoms[i]), 1e-5) << i;
        }
    }
}

// Values that follow from geometry. Two unit ligands at angle θ to the centre against a straight
// line: the best overlap is |p1 − p2| / (|P|·|Q|), so vOC-2 (90°) gives 25, vTP-2 (120°) 10 and
// vT-2 (tetrahedral) 100/7; the octahedron against the trigonal prism and the tetrahedron against
// the square are the method's textbook values.
TEST(ShapeMeasureCalculator, KnownMeasuresBetweenShapes)
{
    const std::vector<Vec3d> line = {{0, 0, 0}, {1.5, 0, 0}, {-1.5, 0, 0}};
    const std::vector<Vec3d> rightAngle = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}};
    const std::vector<Vec3d> tetrahedron = referenceShapeCoordinates(ReferenceShape::T4);
    const std::vector<Vec3d> bipyramid = referenceShapeCoordinates(ReferenceShape::TBPY5);
    const std::vector<Vec3d> cube = referenceShapeCoordinates(ReferenceShape::CU8);
    const std::vector<Vec3d> antiprism = referenceShapeCoordinates(ReferenceShape::SAPR8);
    struct Case {
        const std::vector<Vec3d>* atoms;
        ReferenceShape shape;
        double expected;
        double tolerance;
    } cases[] = {
        {&line, ReferenceShape::L2, 0.0, 1e-10},
        {&line, ReferenceShape::VOC2, 25.0, 1e-9},
        {&line, ReferenceShape::VTP2, 10.0, 1e-9},
        {&line, ReferenceShape::VT2, 100.0 / 7.0, 1e-9},
        {&rightAngle, ReferenceShape::VOC2, 0.0, 1e-10},
        {&rightAngle, ReferenceShape::L2, 25.0, 1e-9},
        {&kOctahedron, ReferenceShape::TPR6, 16.7368, 1e-4},
        {&tetrahedron, ReferenceShape::SP4, 100.0 / 3.0, 1e-4},
        // Measured independently (all pairings, Horn's quaternion, centroid of all points).
        {&bipyramid, ReferenceShape::SPY5, 5.3838, 1e-4},
        {&cube, ReferenceShape::SAPR8, 10.9890, 1e-4},
        {&antiprism, ReferenceShape::TDD8, 2.8482, 1e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(referenceShapeName(c.shape)));
        EXPECT_NEAR(measure(*c.atoms, c.shape, Search::Exhaustive).shapeMeasure, c.expected, c.tolerance);
        if (c.atoms->size() > 3) {
            EXPECT_NEAR(measure(*c.atoms, c.shape, Search::Heuristic).shapeMeasure, c.expected, c.tolerance);
        }
    }
    // The measure is symmetric in the two shapes: the prism measured against the octahedron.
    EXPECT_NEAR(measure(referenceShapeCoordinates(ReferenceShape::TPR6), ReferenceShape::OC6).shapeMeasure, 16.7368, 1e-4);
}

TEST(ShapeMeasureCalculator, LigandOrderDoesNotChangeTheMeasure)
{
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 0.15);
    std::vector<Vec3d> atoms = placedShape(ReferenceShape::SPY5, randomRotation(random), 2.0, {1, 2, 3});
    for (std::size_t i = 1; i < atoms.size(); ++i) atoms[i] = {atoms[i].x + noise(random), atoms[i].y + noise(random), atoms[i].z + noise(random)};
    const ShapeMeasureCalculator reference = measure(atoms, ReferenceShape::TBPY5, Search::Exhaustive);
    EXPECT_GT(reference.shapeMeasure, 0.1);

    std::vector<std::size_t> order = {0, 1, 2, 3, 4, 5};
    int permutations = 0;
    while (std::next_permutation(order.begin() + 1, order.end()) && permutations++ < 40) {
        std::vector<Vec3d> permuted;
        for (const std::size_t k : order) permuted.push_back(atoms[k]);
        const ShapeMeasureCalculator c = measure(permuted, ReferenceShape::TBPY5, Search::Exhaustive);
        EXPECT_NEAR(c.shapeMeasure, reference.shapeMeasure, 1e-9);
        EXPECT_NEAR(c.rmsd, reference.rmsd, 1e-9);
        // The idealised points follow the measured order.
        for (std::size_t i = 0; i < order.size(); ++i)
            EXPECT_LT(distance(c.idealizedPoints[i], reference.idealizedPoints[order[i]]), 1e-7);
    }
}

TEST(ShapeMeasureCalculator, IdealizedPolyhedronIsTheBestScaledReference)
{
    // A stretched octahedron: S and rmsd agree with the idealised points they describe.
    std::vector<Vec3d> atoms = {{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2.6}, {0, 0, -2.6}};
    const ShapeMeasureCalculator c = measure(atoms, ReferenceShape::OC6, Search::Exhaustive);
    ASSERT_GT(c.shapeMeasure, 0.5);
    ASSERT_LT(c.shapeMeasure, 100.0);
    double sum = 0, norm = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        sum += std::pow(distance(c.idealizedPoints[i], atoms[i]), 2);
        norm += std::pow(distance(atoms[i], c.centroid), 2);
    }
    EXPECT_NEAR(c.rmsd, std::sqrt(sum / atoms.size()), 1e-12);
    // S is the residual of the best fit relative to the measured norm.
    EXPECT_NEAR(c.shapeMeasure, 100.0 * sum / norm, 1e-9);
    // The idealised polyhedron is a regular octahedron about the centroid.
    const double r = distance(c.idealizedPoints[1], c.centroid);
    for (std::size_t i = 1; i < atoms.size(); ++i) EXPECT_NEAR(distance(c.idealizedPoints[i], c.centroid), r, 1e-9);
    EXPECT_LT(distance(c.idealizedPoints[0], c.centroid), 1e-12);
}

TEST(ShapeMeasureCalculator, MeasureStaysWithinZeroAndHundred)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<Vec3d> atoms(5);
        for (auto& a : atoms) a = {coordinate(random), coordinate(random), coordinate(random)};
        for (const ReferenceShape shape : referenceShapesForCoordination(4)) {
            const double s = measure(atoms, shape, Search::Exhaustive).shapeMeasure;
            EXPECT_GE(s, 0.0);
            EXPECT_LE(s, 100.0);
        }
    }
}

// Degenerate input never yields NaN: coincident atoms finish at 100 with every idealised point
// on the centroid; a shape without a polyhedron or lists of unequal length stop at once.
TEST(ShapeMeasureCalculator, DegenerateInputGivesTheStatedResults)
{
    {
        const std::vector<Vec3d> coincident(7, Vec3d{1.5, -2.0, 0.25});
        ShapeMeasureCalculator c = measure(coincident, ReferenceShape::OC6, Search::Exhaustive);
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_EQ(c.rmsd, 0.0);
        for (const Vec3d& p : c.idealizedPoints) EXPECT_LT(distance(p, coincident[0]), 1e-12);
    }
    {
        const std::vector<Vec3d> atZero(4, Vec3d{});
        const ShapeMeasureCalculator c = measure(atZero, ReferenceShape::SP4, Search::Exhaustive);
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_EQ(c.rmsd, 0.0);
    }
    for (const int index : {0, 89, 200, 255}) {
        const ShapeMeasureCalculator c = measure(kOctahedron, static_cast<ReferenceShape>(index), Search::Exhaustive);
        EXPECT_EQ(c.referencePoints.size(), 1u);
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_EQ(c.rmsd, 0.0);
        EXPECT_EQ(c.idealizedPoints.size(), kOctahedron.size());
        for (std::size_t i = 0; i < kOctahedron.size(); ++i) EXPECT_EQ(distance(c.idealizedPoints[i], kOctahedron[i]), 0.0);
    }
    {
        ShapeMeasureCalculator c = measure(kOctahedron, ReferenceShape::SP4, Search::Exhaustive);  // 7 against 5
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_EQ(c.idealizedPoints.size(), kOctahedron.size());
        EXPECT_EQ(distance(c.idealizedPoints[3], kOctahedron[3]), 0.0);
    }
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::vector<Vec3d> atoms = referenceShapeCoordinates(ReferenceShape::T4);
        atoms[2].y = nan;
        const ShapeMeasureCalculator c = measure(atoms, ReferenceShape::T4, Search::Exhaustive);
        EXPECT_EQ(c.shapeMeasure, 100.0);
    }
    {
        // One ligand: a single pairing, and any two points match any other two.
        ShapeMeasureCalculator c = prepare({{0, 0, 0}, {0, 0, 3}});
        c.referencePoints = {{0, 0, 0}, {1, 0, 0}};
        Vec3d ignored;
        centerOnCentroid(c.referencePoints, ignored);
        computeShapeMeasureExhaustive(c);
        EXPECT_NEAR(c.shapeMeasure, 0.0, 1e-12);
        EXPECT_NEAR(c.idealizedPoints[1].z, 3.0, 1e-12);
    }
}

TEST(ShapeMeasureCalculator, PermutationMeasureChecksItsArguments)
{
    ShapeMeasureCalculator c = prepare(kOctahedron);
    loadReferenceShape(c, ReferenceShape::OC6);
    double p2 = 0, q2 = 0;
    for (const auto& p : c.referencePoints) p2 += p.x * p.x + p.y * p.y + p.z * p.z;
    for (const auto& q : c.measuredPoints) q2 += q.x * q.x + q.y * q.y + q.z * q.z;
    const double inverse = 1.0 / std::sqrt(p2 * q2);
    EXPECT_NEAR(shapeMeasureForPermutation(c, {1, 2, 3, 4, 5, 6}, inverse), 0.0, 1e-10);
    // Swapping an axial pair with an equatorial one: one ligand pair misplaced by 90°.
    EXPECT_GT(shapeMeasureForPermutation(c, {1, 3, 2, 4, 5, 6}, inverse), 1.0);
    EXPECT_EQ(shapeMeasureForPermutation(c, {1, 2, 3, 4, 5}, inverse), 100.0);     // too short
    EXPECT_EQ(shapeMeasureForPermutation(c, {1, 2, 3, 4, 5, 7}, inverse), 100.0);  // out of range
    EXPECT_EQ(shapeMeasureForPermutation(c, {0, 2, 3, 4, 5, 6}, inverse), 100.0);  // the centre is not a ligand
    c.referencePoints.pop_back();
    EXPECT_EQ(shapeMeasureForPermutation(c, {1, 2, 3, 4, 5, 6}, inverse), 100.0);  // lengths differ
}

TEST(ShapeMeasureCalculator, RmsdOfAnAssignmentUnderAGivenRotation)
{
    ShapeMeasureCalculator c = prepare({{0, 0, 0}, {1, 0, 0}, {-1, 0, 0}});
    c.referencePoints = {{0, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const Mat3d identity;
    // Under the identity the ligands are √2 apart, the centres 0: sqrt((2 + 2) / 3).
    EXPECT_NEAR(assignmentRmsd(c, {1, 2}, identity, 1.0, 1.0), std::sqrt(4.0 / 3.0), 1e-12);
    const Mat3d quarterTurn = rotationMatrixAxisAngle({0, 0, 1}, -90.0);
    EXPECT_NEAR(assignmentRmsd(c, {1, 2}, quarterTurn, 1.0, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(assignmentRmsd(c, {1, 2}, quarterTurn, 0.5, 1.0), std::sqrt(0.5 / 3.0), 1e-12);
    c.measuredPoints.clear();
    EXPECT_EQ(assignmentRmsd(c, {}, identity, 1.0, 1.0), 0.0);
}

TEST(ShapeMeasureCalculator, CentringAndCopies)
{
    std::vector<Vec3d> points = {{1, 2, 3}, {3, 2, 1}};
    Vec3d centroid{9, 9, 9};
    centerOnCentroid(points, centroid);
    EXPECT_EQ(centroid.x, 2.0);
    EXPECT_EQ(centroid.y, 2.0);
    EXPECT_EQ(centroid.z, 2.0);
    EXPECT_EQ(points[0].x, -1.0);
    EXPECT_EQ(points[1].z, -1.0);
    std::vector<Vec3d> none;
    centerOnCentroid(none, centroid);
    EXPECT_EQ(centroid.x, 0.0);
    EXPECT_EQ(centroid.y, 0.0);
    EXPECT_EQ(centroid.z, 0.0);

    ShapeMeasureCalculator source = measure(kOctahedron, ReferenceShape::TPR6, Search::Heuristic);
    source.shape = ReferenceShape::TPR6;
    const ShapeMeasureCalculator copy = copyShapeMeasureCalculator(source);
    EXPECT_EQ(copy.measuredPoints.size(), 7u);
    EXPECT_EQ(copy.shapeMeasure, source.shapeMeasure);
}

// The calling protocol over a whole coordination number: one result per shape, ascending S. An
// octahedron turned, scaled, moved and with its ligands shuffled is an octahedron.
TEST(ShapeMeasureCalculator, ResultsOfOneCentreSortByMeasure)
{
    std::mt19937 random(206);
    std::vector<Vec3d> atoms = placedShape(ReferenceShape::OC6, randomRotation(random), 2.05, {3.5, -1.25, 8});
    std::shuffle(atoms.begin() + 1, atoms.end(), random);
    const std::vector<ShapeMeasureCalculator> results = computeShapeMeasures(atoms, referenceShapesForCoordination(6));
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results.front().shape, ReferenceShape::OC6);
    EXPECT_NEAR(results.front().shapeMeasure, 0.0, 1e-9);
    EXPECT_NEAR(results.front().rmsd, 0.0, 1e-6);
    ASSERT_EQ(results.front().idealizedPoints.size(), atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_LT(distance(results.front().idealizedPoints[i], atoms[i]), 1e-6);
    for (std::size_t i = 1; i < results.size(); ++i) EXPECT_LE(results[i - 1].shapeMeasure, results[i].shapeMeasure);
    for (const ShapeMeasureCalculator& r : results) {
        EXPECT_EQ(r.measuredPoints.size(), atoms.size());
        EXPECT_EQ(r.referencePoints.size(), atoms.size());
        if (r.shape == ReferenceShape::TPR6) {
            EXPECT_NEAR(r.shapeMeasure, 16.737, 1e-3);
        }
    }
    EXPECT_TRUE(computeShapeMeasures(atoms, {}).empty());
}

TEST(ShapeMeasureCalculator, SingularValueDecompositionReconstructsItsMatrix)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    std::vector<Mat3d> matrices;
    for (int i = 0; i < 20; ++i) {
        Mat3d m;
        for (double& e : m.m) e = value(random);
        matrices.push_back(m);
    }
    Mat3d rankOne;
    const double a[3] = {1, 2, -1}, b[3] = {0.5, 0, 3};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rankOne.at(r, c) = a[r] * b[c];
    matrices.push_back(rankOne);
    Mat3d zero;
    for (double& e : zero.m) e = 0;
    matrices.push_back(zero);
    Mat3d reflection;  // det −1
    reflection.at(2, 2) = -1;
    matrices.push_back(reflection);

    for (const Mat3d& m : matrices) {
        const SingularValueDecomposition3d svd = singularValueDecomposition3d(m);
        expectOrthonormal(svd.u);
        expectOrthonormal(svd.v);
        EXPECT_NEAR(determinantOf(svd.u), 1.0, 1e-10);
        Mat3d sigma;
        for (int k = 0; k < 3; ++k) sigma.at(k, k) = svd.sigma[k];
        const Mat3d back = multiplyMatrix3(multiplyMatrix3(svd.u, sigma), transposeMatrix3(svd.v));
        for (int k = 0; k < 9; ++k) EXPECT_NEAR(back.m[k], m.m[k], 1e-9);
        EXPECT_GE(std::fabs(svd.sigma[0]) + 1e-12, std::fabs(svd.sigma[1]));
        EXPECT_GE(std::fabs(svd.sigma[1]) + 1e-12, std::fabs(svd.sigma[2]));
    }
}

TEST(ShapeMeasureCalculator, RotationBetweenVectors)
{
    struct Case {
        Vec3d from, to;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0.6, 0, 0.8}},
        {{1, 0, 0}, {1, 0, 0}},
        {{1, 0, 0}, {-1, 0, 0}},
        {{0, 0, 1}, {0, 0, -1}},
        {{0.6, 0.8, 0}, {-0.6, -0.8, 0}},
    };
    for (const Case& c : cases) {
        const Mat3d r = rotationBetweenVectors(c.from, c.to);
        expectOrthonormal(r);
        EXPECT_NEAR(determinantOf(r), 1.0, 1e-10);
        EXPECT_LT(distance(multiplyMatrix3(r, c.from), c.to), 1e-10);
    }
    const Mat3d halfTurn = rotationBetweenVectors({1, 0, 0}, {-1, 0, 0});
    const double expected[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(halfTurn.m[k], expected[k], 1e-15);
}

TEST(ShapeMeasureCalculator, InertiaTensorAndPrincipalAxes)
{
    // Two unit masses at x = 1 ± 2 about their centroid (1, 5, 0): moments 0, 8, 8.
    const Vec3d points[] = {{3, 5, 0}, {-1, 5, 0}, {100, 100, 100}};
    const InertiaTensor4d tensor = pointSetInertiaTensor(points, 2);
    EXPECT_EQ(tensor.at(0, 0), 0.0);
    EXPECT_EQ(tensor.at(1, 1), 8.0);
    EXPECT_EQ(tensor.at(2, 2), 8.0);
    EXPECT_EQ(tensor.at(0, 1), 0.0);
    EXPECT_EQ(tensor.at(0, 3), 1.0);
    EXPECT_EQ(tensor.at(1, 3), 5.0);
    EXPECT_EQ(tensor.at(3, 3), 1.0);
    EXPECT_EQ(tensor.at(3, 0), 0.0);
    EXPECT_EQ(pointSetInertiaTensor(points, 0).at(0, 0), 0.0);

    // A flat rectangle tilted about z: axes ascending, rows unit eigenvectors.
    std::vector<Vec3d> rectangle = {{2, 1, 0}, {-2, 1, 0}, {2, -1, 0}, {-2, -1, 0}};
    const Mat3d turn = rotationMatrixAxisAngle({0, 0, 1}, 30.0);
    for (auto& p : rectangle) p = multiplyMatrix3(turn, p);
    const PrincipalAxes axes = principalAxes(pointSetInertiaTensor(rectangle.data(), rectangle.size()));
    EXPECT_NEAR(axes.eigenvalues[0], 4.0, 1e-9);   // about the long axis
    EXPECT_NEAR(axes.eigenvalues[1], 16.0, 1e-9);
    EXPECT_NEAR(axes.eigenvalues[2], 20.0, 1e-9);  // about the normal
    const Vec3d longAxis = multiplyMatrix3(turn, Vec3d{1, 0, 0});
    const double along = axes.axisMatrix.at(0, 0) * longAxis.x + axes.axisMatrix.at(0, 1) * longAxis.y +
                         axes.axisMatrix.at(0, 2) * longAxis.z;
    EXPECT_NEAR(std::fabs(along), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(axes.axisMatrix.at(2, 2)), 1.0, 1e-9);
}

// The exhaustive search fits one pairing of each class that the reference's own rotations
// relate: its S is still the least over all N! pairings, for every shape of two to five ligands,
// ideal, distorted and with ligands in any order.
TEST(ShapeMeasureCalculator, ExhaustiveSearchIsTheLeastOverEveryPairing)
{
    std::mt19937 random(19);
    std::normal_distribution<double> noise(0.0, 0.25);
    for (std::uint8_t cn = 2; cn <= 5; ++cn) {
        for (const ReferenceShape shape : referenceShapesForCoordination(cn)) {
            SCOPED_TRACE(std::string(referenceShapeName(shape)));
            for (int trial = 0; trial < 6; ++trial) {
                std::vector<Vec3d> atoms = placedShape(shape, randomRotation(random), 1.9, {0.5, -1.0, 2.0});
                if (trial > 0)
                    for (std::size_t i = 1; i < atoms.size(); ++i)
                        atoms[i] = {atoms[i].x + noise(random), atoms[i].y + noise(random), atoms[i].z + noise(random)};
                std::shuffle(atoms.begin() + 1, atoms.end(), random);
                ShapeMeasureCalculator c = measure(atoms, shape, Search::Exhaustive);
                double p2 = 0, q2 = 0;
                for (std::size_t i = 0; i < atoms.size(); ++i) {
                    p2 += point_algebra::dot(c.referencePoints[i], c.referencePoints[i]);
                    q2 += point_algebra::dot(c.measuredPoints[i], c.measuredPoints[i]);
                }
                ShapeAssignment assignment;   // 1 … cn, the identity pairing
                for (std::uint8_t k = 1; k <= cn; ++k) assignment.push_back(k);
                double least = 100.0;
                do {
                    least = std::min(least, shapeMeasureForPermutation(c, assignment, 1.0 / std::sqrt(p2 * q2)));
                } while (std::next_permutation(assignment.begin(), assignment.end()));
                EXPECT_NEAR(c.shapeMeasure, least, 1e-9) << trial;
            }
        }
    }
}

// The lower bound from singular values never exceeds S, which the exhaustive search finds
// exactly: random environments and distorted ideal ones of every coordination number it can
// afford (2 to 5 ligands), against every shape of that number. It is 0 for a shape against
// itself and large between a planar and a three-dimensional set.
TEST(ShapeMeasureCalculator, SingularValueBoundStaysBelowTheMeasure)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0), jitter(-0.25, 0.25);
    for (std::uint8_t cn = 2; cn <= 5; ++cn) {
        const std::vector<ReferenceShape> shapes = referenceShapesForCoordination(cn);
        for (int trial = 0; trial < 30; ++trial) {
            std::vector<Vec3d> atoms;
            if (trial % 2 == 0) {
                atoms.resize(cn + 1u);
                for (auto& a : atoms) a = {coordinate(random), coordinate(random), coordinate(random)};
            } else {
                atoms = placedShape(shapes[trial % shapes.size()], randomRotation(random), 1.9, {1.0, 2.0, 3.0});
                for (auto& a : atoms) a = {a.x + jitter(random), a.y + jitter(random), a.z + jitter(random)};
            }
            const ShapeMeasureCalculator prepared = prepare(atoms);
            const auto measured = pointSetSingularValues(prepared.measuredPoints);
            for (const ReferenceShape shape : shapes) {
                ShapeMeasureCalculator reference;
                loadReferenceShape(reference, shape);
                const double bound = shapeMeasureLowerBound(measured, pointSetSingularValues(reference.referencePoints));
                const double s = measure(atoms, shape, Search::Exhaustive).shapeMeasure;
                EXPECT_LE(bound, s + 1e-9) << referenceShapeName(shape) << " trial " << trial;
            }
        }
    }

    const auto sigmaOf = [](ReferenceShape shape) {
        ShapeMeasureCalculator c;
        loadReferenceShape(c, shape);
        return pointSetSingularValues(c.referencePoints);
    };
    EXPECT_NEAR(shapeMeasureLowerBound(sigmaOf(ReferenceShape::OC6), sigmaOf(ReferenceShape::OC6)), 0.0, 1e-9);
    // Singular values are invariant under rotation: a turned octahedron has the octahedron's.
    const auto turned = prepare(placedShape(ReferenceShape::OC6, randomRotation(random), 2.0, {4, 5, 6}));
    const auto sigma = pointSetSingularValues(turned.measuredPoints);
    const auto ideal = sigmaOf(ReferenceShape::OC6);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sigma[k] / sigma[0], ideal[k] / ideal[0], 1e-9);
    // A planar hexagon against the octahedron: bound well above any fit.
    EXPECT_GT(shapeMeasureLowerBound(sigmaOf(ReferenceShape::HP6), ideal), 5.0);
}

// The S of a pairing, or, when it is shown to lie above the limit, a bound between the limit and
// the S: on random and on ideal environments (planar and linear ones among them, whose smallest
// singular values vanish, where a rounded root would fall short), for every shape and a few
// pairings each.
TEST(ShapeMeasureCalculator, PairingMeasureBelowALimitIsExactOrABoundAboveIt)
{
    std::mt19937 random(57);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0), jitter(-0.2, 0.2);
    std::size_t bounded = 0;
    for (std::uint8_t cn = 2; cn <= 7; ++cn) {
        const std::vector<ReferenceShape> shapes = referenceShapesForCoordination(cn);
        for (int trial = 0; trial < 12; ++trial) {
            std::vector<Vec3d> atoms;
            if (trial % 3 == 0) {
                atoms.resize(cn + 1u);
                for (auto& a : atoms) a = {coordinate(random), coordinate(random), coordinate(random)};
            } else {
                atoms = placedShape(shapes[trial % shapes.size()], randomRotation(random), 1.9, {1.0, 2.0, 3.0});
                if (trial % 3 == 1)
                    for (auto& a : atoms) a = {a.x + jitter(random), a.y + jitter(random), a.z + jitter(random)};
            }
            for (const ReferenceShape shape : shapes) {
                ShapeMeasureCalculator c = prepare(atoms);
                loadReferenceShape(c, shape);
                double pSquared = 0, qSquared = 0;
                for (const Vec3d& v : c.referencePoints) pSquared += v.x * v.x + v.y * v.y + v.z * v.z;
                for (const Vec3d& v : c.measuredPoints) qSquared += v.x * v.x + v.y * v.y + v.z * v.z;
                const double inverse = 1.0 / std::sqrt(pSquared * qSquared);
                ShapeAssignment assignment(cn);
                for (std::uint8_t k = 0; k < cn; ++k) assignment[k] = static_cast<std::uint8_t>(k + 1);
                for (int pairing = 0; pairing < 4; ++pairing) {
                    std::shuffle(assignment.begin(), assignment.end(), random);
                    const double exact = shapeMeasureForPermutation(c, assignment, inverse);
                    for (const double limit : {0.0, exact - 1e-3, exact, exact + 1.0, 100.0}) {
                        const double s = shapeMeasureForPermutationBelow(c, assignment, inverse, limit);
                        if (s == exact) continue;
                        ++bounded;
                        EXPECT_GT(s, limit) << referenceShapeName(shape) << " trial " << trial;
                        EXPECT_LE(s, exact) << referenceShapeName(shape) << " trial " << trial;
                    }
                }
            }
        }
    }
    EXPECT_GT(bounded, 0u);
    ShapeMeasureCalculator c = prepare(placedShape(ReferenceShape::OC6, randomRotation(random), 2.0, {}));
    loadReferenceShape(c, ReferenceShape::OC6);
    EXPECT_EQ(shapeMeasureForPermutationBelow(c, {1, 2, 3}, 1.0, 0.0), 100.0);   // does not fit
}
