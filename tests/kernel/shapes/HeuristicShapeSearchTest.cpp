/*
 * Checks the heuristic shape-measure search against independent answers: an exhaustive search over
 * pairings, ideal shapes that must measure zero, and a grid of rotations tried one by one. Atom
 * sets mostly start as reference points put in place with a rotation, a scale and an offset, then
 * get noise or a new ligand order while the centre stays at index 0. Calls to measure run a whole
 * search at once; tests of single stages prepare a calculator, give it a reference and then ask
 * that same object for seeds, a grid search or the final measure. The random generators have fixed
 * seeds, and each draw advances them, so adding a draw changes the later cases of that test.
 */
#include "kernel/shapes/HeuristicShapeSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "ShapeMeasureTestSupport.h"
#include "kernel/shapes/HungarianAssignment.h"
#include "kernel/shapes/PointAlgebra.h"

using namespace shape_test;

namespace {

// The loop starts at 1, so the centre keeps its exact place and each ligand coordinate gets its
// own Gaussian offset. The set comes in by value, which leaves the caller's atoms unchanged, while
// the generator comes by reference so that successive calls give different noise. sigma must be
// above zero, as std::normal_distribution requires.
std::vector<Vec3d> distorted(std::vector<Vec3d> atoms, double sigma, std::mt19937& random)
{
    std::normal_distribution<double> noise(0.0, sigma);
    for (std::size_t i = 1; i < atoms.size(); ++i)
        atoms[i] = {atoms[i].x + noise(random), atoms[i].y + noise(random), atoms[i].z + noise(random)};
    return atoms;
}

// Element 0 stays out of the shuffle because the searches take the first atom as the centre. The
// set must not be empty, since begin() + 1 would then be invalid.
std::vector<Vec3d> shuffledLigands(std::vector<Vec3d> atoms, std::mt19937& random)
{
    std::shuffle(atoms.begin() + 1, atoms.end(), random);
    return atoms;
}

// The tag becomes a one-element assignment, which is no real pairing but lets the ordering test
// recognise a candidate after sorting.
ShapeCandidate candidate(double s, double rmsd, std::uint8_t tag)
{
    ShapeCandidate c;
    c.shapeMeasure = s;
    c.rmsd = rmsd;
    c.assignment = {tag};
    return c;
}

} // namespace

// The exhaustive search is the true minimum; the heuristic must reach it on environments of the
// sizes where both can run, at every distortion and against every shape of the coordination
// number.
TEST(HeuristicShapeSearch, ReachesTheExhaustiveMinimum)
{
    std::mt19937 random(61);
    for (const int number : {6, 7}) {
        const auto shapes = referenceShapesForCoordination(static_cast<std::uint8_t>(number));
        for (const double sigma : {0.05, 0.2, 0.5}) {
            for (const ReferenceShape base : shapes) {
                const auto atoms = distorted(placedShape(base, randomRotation(random), 2.1, {3, 1, -4}), sigma, random);
                for (const ReferenceShape shape : shapes) {
                    SCOPED_TRACE(std::string(referenceShapeName(base)) + " against " + std::string(referenceShapeName(shape)) +
                                 ", sigma " + std::to_string(sigma));
                    const double exhaustive = measure(atoms, shape, Search::Exhaustive).shapeMeasure;
                    const ShapeMeasureCalculator heuristic = measure(atoms, shape, Search::Heuristic);
                    // The two bounds are of different strictness: the heuristic may end up to 1e-7
                    // above the minimum, but only rounding of 1e-9 may put it below, because its S
                    // belongs to one of the pairings that the exhaustive search also covers.
                    EXPECT_NEAR(heuristic.shapeMeasure, exhaustive, 1e-7);
                    EXPECT_GE(heuristic.shapeMeasure, exhaustive - 1e-9);
                }
            }
        }
    }
}

// Random environments (ligands anywhere between 1.6 and 2.6 Å from the centre): the heuristic
// result is an S of some pairing, so never below the least over all pairings.
TEST(HeuristicShapeSearch, NeverBelowTheExhaustiveSearchOnRandomEnvironments)
{
    std::mt19937 random(678);
    std::uniform_real_distribution<double> radius(1.6, 2.6);
    for (const int number : {6, 7, 8}) {
        // Eight ligands can be paired in 8! = 40320 ways against 7! = 5040 for seven, so that size
        // runs two trials instead of four.
        for (int trial = 0; trial < (number == 8 ? 2 : 4); ++trial) {
            std::vector<Vec3d> atoms = {{0.5, -1, 2}};
            for (int k = 0; k < number; ++k) {
                // Rotating the z unit vector gives a direction of length 1, so r is the true
                // distance of the ligand from the centre at (0.5, -1, 2).
                const Vec3d u = multiplyMatrix3(randomRotation(random), Vec3d{0, 0, 1});
                const double r = radius(random);
                atoms.push_back({0.5 + r * u.x, -1 + r * u.y, 2 + r * u.z});
            }
            for (const ReferenceShape shape : referenceShapesForCoordination(static_cast<std::uint8_t>(number))) {
                SCOPED_TRACE(std::string(referenceShapeName(shape)) + ", trial " + std::to_string(trial));
                const double exhaustive = measure(atoms, shape, Search::Exhaustive).shapeMeasure;
                // Only the lower bound is asserted here, so a heuristic result above the minimum
                // does not fail on these irregular sets.
                EXPECT_GE(measure(atoms, shape, Search::Heuristic).shapeMeasure, exhaustive - 1e-9);
            }
        }
    }
}

// Ideal shapes of 8 to 12 ligands in random orientations, sizes and ligand orders measure 0, with
// the idealised points on the atoms.
TEST(HeuristicShapeSearch, IdealShapesInAnyOrientationAndOrderMeasureZero)
{
    std::mt19937 random(812);
    // Indices 30 to 88 are the shapes with 8 to 12 ligands in the reference table. The bounds are
    // literals, so they have to follow when shapes are added or reordered.
    for (int index = 30; index <= 88; ++index) {
        const auto shape = static_cast<ReferenceShape>(index);
        SCOPED_TRACE(std::string(referenceShapeName(shape)));
        for (int trial = 0; trial < 4; ++trial) {
            // The scale runs through 1.9, 2.9, 3.9 and 4.9, so a size that is not normalised out
            // would show up as a nonzero measure.
            const auto atoms = shuffledLigands(placedShape(shape, randomRotation(random), 1.9 + trial, {-2, 7, 0.5}), random);
            const ShapeMeasureCalculator c = measure(atoms, shape, Search::Heuristic);
            EXPECT_NEAR(c.shapeMeasure, 0.0, 1e-8);
            // The idealised points follow the order of the measured atoms, not that of the
            // reference, so index i can be compared directly even after the shuffle.
            for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_LT(distance(c.idealizedPoints[i], atoms[i]), 1e-5);
        }
    }
}

// Rotating, shifting and reordering the ligands does not change the true measure, so a spread
// above 1e-7 means that the search ended in a different pairing because of where it started.
TEST(HeuristicShapeSearch, DistortedEnvironmentMeasuresAlikeInEveryOrientation)
{
    std::mt19937 random(9);
    const auto atoms = distorted(placedShape(ReferenceShape::CSAPR9, Mat3d{}, 2.2, {0, 0, 0}), 0.15, random);
    for (const ReferenceShape shape : referenceShapesForCoordination(9)) {
        SCOPED_TRACE(std::string(referenceShapeName(shape)));
        const double first = measure(atoms, shape, Search::Heuristic).shapeMeasure;
        for (int trial = 0; trial < 5; ++trial) {
            const Mat3d r = randomRotation(random);
            std::vector<Vec3d> moved;
            for (const Vec3d& a : atoms) {
                const Vec3d p = multiplyMatrix3(r, a);
                moved.push_back({p.x + 10, p.y - 4, p.z + 1});
            }
            EXPECT_NEAR(measure(shuffledLigands(moved, random), shape, Search::Heuristic).shapeMeasure, first, 1e-7);
        }
    }
}

TEST(HeuristicShapeSearch, ResultNeverAboveTheBestSeed)
{
    std::mt19937 random(4);
    for (const ReferenceShape base : referenceShapesForCoordination(10)) {
        const auto atoms = distorted(placedShape(base, randomRotation(random), 2.0, {}), 0.3, random);
        for (const ReferenceShape shape : referenceShapesForCoordination(10)) {
            ShapeMeasureCalculator c = prepare(atoms);
            loadReferenceShape(c, shape);
            auto seeds = seedShapeCandidates(c);
            ASSERT_EQ(seeds.size(), 3u);
            double bestSeed = 100.0;
            for (const auto& seed : seeds) {
                // An assignment has one entry per ligand and leaves out the centre, hence 10
                // entries for a set of 11 points.
                EXPECT_EQ(seed.assignment.size(), 10u);
                bestSeed = std::min(bestSeed, seed.shapeMeasure);
            }
            // The seeds are read before the full search runs on the same calculator. Later stages
            // may only improve on the best seed, so the final S may exceed it by rounding alone.
            computeShapeMeasure(c);
            EXPECT_LE(c.shapeMeasure, bestSeed + 1e-9);
        }
    }
}

// A caller content with some S gets the seeds up to the first that reaches it, each as the full
// list has it, and a search that stops there reports an S within that bound.
TEST(HeuristicShapeSearch, SeedsStopAtTheFirstThatIsEnough)
{
    std::mt19937 random(12);
    for (const ReferenceShape base : referenceShapesForCoordination(6)) {
        for (const double sigma : {0.02, 0.3}) {
            const auto atoms = distorted(placedShape(base, randomRotation(random), 2.0, {}), sigma, random);
            ShapeMeasureCalculator c = prepare(atoms);
            loadReferenceShape(c, ReferenceShape::OC6);
            const auto all = seedShapeCandidates(c);
            ASSERT_EQ(all.size(), 3u);
            for (std::size_t k = 0; k < all.size(); ++k) {
                const double enough = all[k].shapeMeasure;
                // Finds the earliest seed that is good enough, which may come before k. With
                // measures 4, 1, 2 and k = 2, enough is 2, first becomes 1 and two seeds are
                // expected. No bounds check is needed, because seed k itself ends the loop.
                std::size_t first = 0;
                while (all[first].shapeMeasure > enough) ++first;
                const auto some = seedShapeCandidates(c, enough);
                ASSERT_EQ(some.size(), first + 1) << static_cast<int>(base) << " seed " << k;
                for (std::size_t j = 0; j < some.size(); ++j) {
                    EXPECT_EQ(some[j].assignment, all[j].assignment);
                    // Exact equality is intended: the shortened list has to be a prefix of the
                    // full one, not a close recomputation.
                    EXPECT_EQ(some[j].shapeMeasure, all[j].shapeMeasure);
                }
                // The search writes its result into the calculator, so it runs on a copy and c
                // stays as it was for the next k.
                ShapeMeasureCalculator stopped = c;
                computeShapeMeasure(stopped, enough + 1e-6);
                EXPECT_LE(stopped.shapeMeasure, enough + 1e-6);
            }
            // S is not negative, so a bound of -1 is out of reach and the full list of three comes
            // back.
            EXPECT_EQ(seedShapeCandidates(c, -1.0).size(), 3u);
        }
    }
}

// The cases bracket the tolerance: a difference of 5e-9 in S still counts as a tie, which the
// smaller rmsd decides, while 2e-8 does not. Changing the tolerance beyond these limits breaks the
// test.
TEST(HeuristicShapeSearch, SeedOrderComparesMeasuresToATolerance)
{
    struct Case {
        ShapeCandidate a, b;
        bool aFirst;
    } cases[] = {
        {candidate(1.0, 0.5, 0), candidate(2.0, 0.1, 1), true},              // plain S order
        {candidate(1.0 + 5e-9, 0.1, 0), candidate(1.0, 0.2, 1), true},       // S alike: smaller rmsd first
        {candidate(1.0, 0.2, 0), candidate(1.0 + 5e-9, 0.1, 1), false},
        {candidate(1.0 + 2e-8, 0.1, 0), candidate(1.0, 0.2, 1), false},      // beyond the tolerance
        {candidate(3.0, 0.1, 0), candidate(3.0, 0.1, 1), false},             // equal: neither first
    };
    for (const Case& c : cases) EXPECT_EQ(shapeCandidateBefore(c.a, c.b), c.aFirst);

    // Tags 1 and 3 differ by only 1e-9 in S, so the rmsd of 0.1 puts 3 ahead of 1. Tags 0 and 2
    // agree in both values and must stay in that order, which calls for a stable sort.
    std::vector<ShapeCandidate> list = {candidate(5.0, 0.3, 0), candidate(2.0, 0.2, 1), candidate(5.0, 0.3, 2),
                                        candidate(2.0 + 1e-9, 0.1, 3)};
    sortShapeCandidatesSeedOrder(list);
    std::vector<int> order;
    for (const auto& c : list) order.push_back(c.assignment[0]);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));  // equal candidates keep their creation order
}

TEST(HeuristicShapeSearch, RotationGrid)
{
    std::mt19937 random(27);
    // A perfect seed needs no grid; any other does.
    EXPECT_FALSE(rotationGridWanted(candidate(0.0, 0.0, 0)));
    // Even a nearly perfect seed goes on to the grid, so the limit for skipping it lies below
    // 1e-6.
    EXPECT_TRUE(rotationGridWanted(candidate(1e-6, 0.0, 0)));
    EXPECT_TRUE(rotationGridWanted(candidate(3.0, 0.01, 0)));

    // From a hopeless candidate the grid alone finds the pairing of an ideal shape in any
    // orientation: it spans every rotation.
    for (const ReferenceShape shape : {ReferenceShape::JTC9, ReferenceShape::TD10, ReferenceShape::JASPC11, ReferenceShape::JBAPPR12}) {
        SCOPED_TRACE(std::string(referenceShapeName(shape)));
        for (int trial = 0; trial < 4; ++trial) {
            ShapeMeasureCalculator c = prepare(placedShape(shape, randomRotation(random), 1.0, {}));
            loadReferenceShape(c, shape);
            // The start has S = 100, which any better grid rotation replaces. The rmsd changing
            // from 0.4 to 0.0 shows that the returned candidate came from the grid.
            const ShapeCandidate found = rotationGridSearch(c, candidate(100.0, 0.4, 0));
            EXPECT_LT(found.shapeMeasure, 1e-8);
            EXPECT_EQ(found.rmsd, 0.0);
            EXPECT_EQ(found.assignment.size(), c.measuredPoints.size() - 1);
        }
    }

    // A grid rotation that only equals the best does not replace it.
    ShapeMeasureCalculator c = prepare(referenceShapeCoordinates(ReferenceShape::OP8));
    loadReferenceShape(c, ReferenceShape::OP8);
    // S = 0 cannot be beaten, only equalled, and the unrotated reference does equal it. The rmsd
    // of 0.123 and a turn of 10 degrees, which is no multiple of the grid's 30, mark this
    // candidate, so a replacement on a tie would be noticed.
    ShapeCandidate best = candidate(0.0, 0.123, 0);
    best.assignment = {1, 2, 3, 4, 5, 6, 7, 8};
    best.rotation = rotationMatrixAxisAngle({1, 0, 0}, 10.0);
    const ShapeCandidate kept = rotationGridSearch(c, best);
    EXPECT_EQ(kept.shapeMeasure, 0.0);
    EXPECT_EQ(kept.rmsd, 0.123);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(kept.rotation.m[k], best.rotation.m[k]);
}

// The first four blocks expect S = 100 for inputs that cannot be fitted; the last one, with a NaN,
// only asks for a number in the valid range.
TEST(HeuristicShapeSearch, DegenerateInputStopsAtOnce)
{
    const std::vector<Vec3d> octahedron = referenceShapeCoordinates(ReferenceShape::OC6);
    {
        // All atoms on one point: zero norm, so nothing but S changes.
        const std::vector<Vec3d> coincident(9, Vec3d{2, 2, 2});
        ShapeMeasureCalculator c = prepare(coincident);
        // A value that the search would not produce by chance, so the check below can tell an
        // untouched field from a reset one.
        c.rmsd = 0.75;
        loadReferenceShape(c, ReferenceShape::CU8);
        computeShapeMeasure(c);
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_EQ(c.rmsd, 0.75);
        for (std::size_t i = 0; i < coincident.size(); ++i) EXPECT_EQ(distance(c.idealizedPoints[i], coincident[i]), 0.0);
        EXPECT_TRUE(seedShapeCandidates(c).empty());
    }
    {
        const ShapeMeasureCalculator c = measure(octahedron, ReferenceShape::CU8, Search::Heuristic);  // 7 against 9
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_EQ(distance(c.idealizedPoints[4], octahedron[4]), 0.0);
    }
    {
        // The table gives Custom a ligand count of 0, so it offers nothing to pair with the six
        // ligands.
        const ShapeMeasureCalculator c = measure(octahedron, ReferenceShape::Custom, Search::Heuristic);
        EXPECT_EQ(c.shapeMeasure, 100.0);
    }
    {
        // One ligand: no assignment can be solved for any seed.
        ShapeMeasureCalculator c = prepare({{0, 0, 0}, {0, 0, 3}});
        // The reference is written directly because the table's shapes start at two ligands. The
        // point counts match, so it is the 1 x 1 cost matrix, which the assignment solver refuses,
        // that leaves no seed.
        c.referencePoints = {{0, 0, -0.5}, {0, 0, 0.5}};
        computeShapeMeasure(c);
        EXPECT_EQ(c.shapeMeasure, 100.0);
        EXPECT_TRUE(seedShapeCandidates(c).empty());
    }
    {
        std::vector<Vec3d> atoms = referenceShapeCoordinates(ReferenceShape::CU8);
        // One NaN coordinate turns every sum over the atoms into NaN, yet it must not reach the
        // reported S.
        atoms[3].x = std::numeric_limits<double>::quiet_NaN();
        const ShapeMeasureCalculator c = measure(atoms, ReferenceShape::CU8, Search::Heuristic);
        EXPECT_FALSE(std::isnan(c.shapeMeasure));
        EXPECT_GE(c.shapeMeasure, 0.0);
        EXPECT_LE(c.shapeMeasure, 100.0);
    }
}

// The grid leaves out rotations that repeat an earlier one and those that differ from an earlier
// one by a turn of the reference onto itself about z (HP-6, OC-6, TPR-6, HPY-7, COC-7, CTPR-7,
// JETPY-7 have one): its best S is that of all 864 rotations, each paired by the minimum-cost
// assignment of unit-norm sets.
TEST(HeuristicShapeSearch, RotationGridLeavesOutOnlyRotationsOfAKnownMeasure)
{
    std::mt19937 random(61);
    // Gives the answer to compare the grid with: it tries all 12 * 6 * 12 = 864 rotations without
    // skipping, pairs each by minimum cost and keeps the least S. It starts from 100, like the
    // candidate handed to rotationGridSearch, so both have the same upper limit.
    const auto fullGridBest = [](const ShapeMeasureCalculator& c) {
        const std::size_t n = c.measuredPoints.size(), ligands = n - 1;
        double p2 = 0, q2 = 0;
        // The norms include the centre at index 0, although the cost loops below skip it because
        // centre is paired with centre.
        for (std::size_t i = 0; i < n; ++i) {
            p2 += point_algebra::dot(c.referencePoints[i], c.referencePoints[i]);
            q2 += point_algebra::dot(c.measuredPoints[i], c.measuredPoints[i]);
        }
        double best = 100.0;
        std::vector<double> cost(ligands * ligands);
        std::vector<int> rowToColumn, columnToRow;
        // At beta = 0 both outer turns are about z and simply add up, so alpha 30 with gamma 60
        // repeats alpha 60 with gamma 30. Such repeats do no harm here, as only the minimum
        // counts.
        for (int alpha = 0; alpha < 360; alpha += 30)
            for (int beta = 0; beta < 180; beta += 30)
                for (int gamma = 0; gamma < 360; gamma += 30) {
                    // The reference is turned by gamma about z first. A turn about z that maps the
                    // reference onto itself therefore only shifts gamma and renumbers the ligands,
                    // which is why the grid can leave such rotations out.
                    const Mat3d r = multiplyMatrix3(multiplyMatrix3(rotationMatrixAxisAngle({0, 0, 1}, alpha),
                                                                    rotationMatrixAxisAngle({1, 0, 0}, beta)),
                                                    rotationMatrixAxisAngle({0, 0, 1}, gamma));
                    for (std::size_t j = 0; j < ligands; ++j) {
                        const Vec3d rp = multiplyMatrix3(r, c.referencePoints[j + 1]);
                        for (std::size_t m = 0; m < ligands; ++m) {
                            const Vec3d& q = c.measuredPoints[m + 1];
                            const Vec3d d{rp.x / std::sqrt(p2) - q.x / std::sqrt(q2), rp.y / std::sqrt(p2) - q.y / std::sqrt(q2),
                                          rp.z / std::sqrt(p2) - q.z / std::sqrt(q2)};
                            // Over a whole pairing the squared lengths add up to a constant, so
                            // the least total cost is also the largest sum of dot products. The
                            // matrix is refilled completely for each rotation, so nothing depends
                            // on what the solver leaves in it.
                            cost[j * ligands + m] = point_algebra::dot(d, d);
                        }
                    }
                    EXPECT_TRUE(solveAssignmentHungarian(cost, rowToColumn, columnToRow));
                    ShapeAssignment assignment(ligands);
                    // Rows are reference ligands and columns are atoms, so columnToRow gives the
                    // reference ligand for atom m, and + 1 makes room for the centre at 0. A
                    // columnToRow starting 2, 0, 1 gives an assignment starting 3, 1, 2.
                    for (std::size_t m = 0; m < ligands; ++m) assignment[m] = static_cast<std::uint8_t>(columnToRow[m] + 1);
                    // The rotation r is not passed on: it only served to choose the pairing, and S
                    // is then worked out for that pairing.
                    best = std::min(best, shapeMeasureForPermutation(c, assignment, 1.0 / std::sqrt(p2 * q2)));
                }
        return best;
    };
    for (const std::uint8_t cn : {6, 7}) {
        for (const ReferenceShape shape : referenceShapesForCoordination(cn)) {
            SCOPED_TRACE(std::string(referenceShapeName(shape)));
            for (const double sigma : {0.02, 0.15, 0.4}) {
                const std::vector<Vec3d> atoms =
                    distorted(placedShape(shape, randomRotation(random), 2.1, {1.0, 2.0, 3.0}), sigma, random);
                ShapeMeasureCalculator c = prepare(atoms);
                loadReferenceShape(c, shape);
                // A rotation left out wrongly would show as a grid result above the full minimum.
                EXPECT_NEAR(rotationGridSearch(c, candidate(100.0, 0.4, 0)).shapeMeasure, fullGridBest(c), 1e-9) << sigma;
            }
        }
    }
}
