// The promolecule density against the free-atom model worked out by hand, its grid and surface
// fields, the atom filter, the charge rounding of ions, and what it refuses.
#include "analysis/ElectronDensityCommand.h"

#include "CellGridFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using gridtest::cellAtom;
using gridtest::lastSurface;
using gridtest::surfaceCount;

// ρ(r) = Σ a_k (4π / b_k)^(3/2) exp(−4π² r² / b_k) over the terms with b_k > 0: the real-space
// transform of a four-Gaussian form factor, in double.
double freeAtomDensity(const double (&ab)[8], double r)
{
    constexpr double pi = 3.14159265358979323846;
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double a = ab[2 * k], b = ab[2 * k + 1];
        if (b > 0)
            sum += a * std::pow(4 * pi / b, 1.5) * std::exp(-4 * pi * pi * r * r / b);
    }
    return sum;
}

// International Tables Vol. C, Table 6.1.1.4 (a1, b1, …, a4, b4).
constexpr double kCarbon[8] = {2.31, 20.8439, 1.02, 10.2075, 1.5886, 0.5687, 0.865, 51.6512};
constexpr double kSodium[8] = {4.7626, 3.285, 3.1736, 8.8422, 1.2674, 0.3136, 1.1128, 129.424};
constexpr double kSodiumIon[8] = {3.2565, 2.6671, 3.9362, 6.1153, 1.3998, 0.2001, 1.0032, 14.039};
constexpr double kOxideIon[8] = {4.1916, 12.8573, 1.63969, 4.17236, 1.52673, 47.0179, -20.307, -0.01404};
constexpr double kNothing[8] = {};

class ElectronDensityCommandTest : public ::testing::Test
{
protected:
    // A cubic P1 cell of edge a (Å).
    void cubic(double a) { periodictest::setCell(s, 100, a, a, a); }

    GridResult run(float resolution, float cutoff, std::array<float, 3> shift = {0, 0, 0}, std::int32_t filter = 0)
    {
        s.entityLists.sortPools();
        ElectronDensityCommand command;
        command.atomFilter = filter;
        command.resolution = resolution;
        command.cutoff = cutoff;
        std::copy(shift.begin(), shift.end(), command.originShift);
        return computePromoleculeDensity(command, s);
    }

    scenetest::Document document;
    Structure& s = document.add();
};

} // namespace

TEST_F(ElectronDensityCommandTest, SingleAtomFollowsTheFreeAtomModelWithItsImages)
{
    cubic(10.0);
    cellAtom(s, 6, {0, 0, 0});
    ASSERT_EQ(run(1.0f, 3.0f), GridResult::Created);
    const gridtest::GridSurface g = lastSurface(s);
    ASSERT_TRUE(g.consistent);
    ASSERT_EQ(g.n, (std::array<std::uint32_t, 3>{11, 11, 11}));

    struct Point {
        std::size_t i, j, k;
        double r;   // distance to the nearest image, Å; beyond the cutoff nothing
    };
    const Point points[] = {
        {0, 0, 0, 0.0},
        {1, 0, 0, 1.0},
        {9, 0, 0, 1.0},           // the image at x = 10 Å
        {2, 1, 0, std::sqrt(5.0)},
        {1, 9, 9, std::sqrt(3.0)},
        {4, 0, 0, -1},
        {5, 5, 5, -1},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.i << ", " << p.j << ", " << p.k);
        const double expected = p.r < 0 ? 0.0 : freeAtomDensity(kCarbon, p.r);
        EXPECT_NEAR(g.at(p.i, p.j, p.k), expected, 2e-5 * std::max(1.0, expected));
    }
    // ρ(0) of carbon, worked out once by hand from the table row above.
    EXPECT_NEAR(g.at(0, 0, 0), 167.586, 0.01);
    // The closing planes are copies, so the periodic images agree exactly.
    for (std::size_t a = 0; a < 11; ++a)
        for (std::size_t b = 0; b < 11; ++b) {
            EXPECT_EQ(g.at(10, a, b), g.at(0, a, b));
            EXPECT_EQ(g.at(a, 10, b), g.at(a, 0, b));
            EXPECT_EQ(g.at(a, b, 10), g.at(a, b, 0));
        }
    EXPECT_EQ(g.max, g.at(0, 0, 0));
    EXPECT_EQ(g.min, 0.0);
}

TEST_F(ElectronDensityCommandTest, GridSpansOneShiftedObliqueCell)
{
    periodictest::setCell(s, 100, 6.0, 7.0, 8.0, 90.0, 100.0, 90.0);
    cellAtom(s, 6, {0, 0, 0});
    ASSERT_EQ(run(0.5f, 3.0f, {0.5f, 0.5f, 0.5f}), GridResult::Created);
    const gridtest::GridSurface g = lastSurface(s);
    EXPECT_EQ(g.tag, "Electron Density");
    EXPECT_EQ(g.note, "Calculated ED of the Promolecule (Resolution: 0.50 Å)");
    EXPECT_EQ(g.mode, 0);
    ASSERT_EQ(g.n, (std::array<std::uint32_t, 3>{13, 15, 17}));

    Mat3d a;
    {
        std::shared_lock hold(s.lock);
        a = getUnitCellContext(s)->cellMatrices.orthogonalisation;
    }
    // Each step vector is its lattice vector divided by n − 1; the origin is A · shift.
    const double divisors[3] = {12, 14, 16};
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(g.steps[3 * axis + k], a.at(k, axis) / divisors[axis], 1e-6) << axis << ", " << k;
    const Vec3d origin = multiplyMatrix3(a, Vec3d{0.5, 0.5, 0.5});
    EXPECT_NEAR(g.origin[0], origin.x, 1e-5);
    EXPECT_NEAR(g.origin[1], origin.y, 1e-5);
    EXPECT_NEAR(g.origin[2], origin.z, 1e-5);
    // The box is [0.5, 1.5] on each axis: its centre point is the atom's image at (1, 1, 1), and
    // the images were chosen for that box.
    EXPECT_NEAR(g.at(6, 7, 8), freeAtomDensity(kCarbon, 0.0), 1e-3);
    EXPECT_LT(g.at(0, 0, 0), 1e-6);
}

TEST_F(ElectronDensityCommandTest, ObliqueCellReachesEveryImageWithinTheCutoff)
{
    // With β = 130° the cutoff sphere reaches further across the faces than cutoff / L, so a box
    // widened by that ratio misses images near the faces and the grid stops being periodic.
    periodictest::setCell(s, 100, 5.0, 5.0, 5.0, 90.0, 130.0, 90.0);
    cellAtom(s, 6, {0.61, 0.5, 0.61});   // its images at 1.61 lie beyond 1 + cutoff / L
    const double cutoff = 3.0;
    ASSERT_EQ(run(0.25f, static_cast<float>(cutoff)), GridResult::Created);
    const Mat3d a = gridtest::orthogonalisation(s);
    double worst = 0.0;
    gridtest::forEachPoint(lastSurface(s), [&](double value, const Vec3d& f) {
        double expected = 0.0;
        for (int u = -3; u <= 3; ++u)
            for (int v = -3; v <= 3; ++v)
                for (int w = -3; w <= 3; ++w) {
                    const Vec3d c = multiplyMatrix3(a, Vec3d{f.x - 0.61 + u, f.y - 0.5 + v, f.z - 0.61 + w});
                    const double r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
                    if (r < cutoff)
                        expected += freeAtomDensity(kCarbon, r);
                }
        worst = std::max(worst, std::abs(value - expected) / (1.0 + expected));
    });
    // An image missed near a face costs about 8e-4 here; a term right at the cutoff about 1e-4.
    EXPECT_LT(worst, 2e-4);
}

TEST_F(ElectronDensityCommandTest, TriclinicCellWithAShiftedOriginMatchesTheSumOverAllImages)
{
    // The per-plane and per-row pre-selection of images must keep every image a point reaches,
    // whatever the cell's angles and the grid's origin.
    periodictest::setCell(s, 100, 6.0, 7.0, 5.5, 70.0, 110.0, 95.0);
    const std::array<double, 3> sites[] = {{0.1, 0.2, 0.3}, {0.95, 0.5, 0.05}, {0.5, 0.99, 0.7}, {0.33, 0.01, 0.98}};
    for (const auto& f : sites)
        cellAtom(s, 6, f);
    const double cutoff = 2.5;
    ASSERT_EQ(run(0.3f, static_cast<float>(cutoff), {0.3f, -0.2f, 0.1f}), GridResult::Created);
    const gridtest::GridSurface g = lastSurface(s);
    const Mat3d a = gridtest::orthogonalisation(s);
    double worst = 0.0;
    gridtest::forEachPoint(g, [&](double value, const Vec3d& f) {
        const Vec3d p{f.x + 0.3, f.y - 0.2, f.z + 0.1};
        double expected = 0.0;
        for (const auto& site : sites)
            for (int u = -3; u <= 3; ++u)
                for (int v = -3; v <= 3; ++v)
                    for (int w = -3; w <= 3; ++w) {
                        const Vec3d c = multiplyMatrix3(a, Vec3d{p.x - site[0] + u, p.y - site[1] + v, p.z - site[2] + w});
                        const double r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
                        if (r < cutoff)
                            expected += freeAtomDensity(kCarbon, r);
                    }
        worst = std::max(worst, std::abs(value - expected) / (1.0 + expected));
    });
    EXPECT_LT(worst, 2e-4);
}

TEST_F(ElectronDensityCommandTest, IonsRoundTheirChargeAndFallBackToTheAtom)
{
    struct Case {
        const char* name;
        std::uint8_t element;
        float charge;
        const double (&row)[8];
    };
    const Case cases[] = {
        {"+0.6 asks for Na+", 11, 0.6f, kSodiumIon},
        {"-0.4 rounds to neutral", 11, -0.4f, kSodium},
        {"no Na2+: the atom", 11, 2.0f, kSodium},
        {"O- without its negative-width term", 8, -1.0f, kOxideIon},
        {"an element without coefficients", 99, 0.0f, kNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::Document d;
        Structure& one = d.add();
        periodictest::setCell(one, 100, 10, 10, 10);
        cellAtom(one, c.element, {0.5, 0.5, 0.5}, c.charge);
        one.entityLists.sortPools();
        ElectronDensityCommand command;
        command.resolution = 1.0f;
        command.cutoff = 3.0f;
        ASSERT_EQ(computePromoleculeDensity(command, one), GridResult::Created);
        const gridtest::GridSurface g = lastSurface(one);
        const double expected = freeAtomDensity(c.row, 0.0);
        EXPECT_NEAR(g.at(5, 5, 5), expected, 2e-5 * std::max(1.0, expected));
    }
}

TEST_F(ElectronDensityCommandTest, FilterKeepsTheUnitCellAtomsOfSelectedSites)
{
    cubic(10.0);
    const entt::entity first = cellAtom(s, 6, {0.2, 0.2, 0.2});
    cellAtom(s, 8, {0.7, 0.7, 0.7});
    cellAtom(s, 0, {0.5, 0.5, 0.5});   // a centroid: never part of the density
    // A scene copy of the first site, as the user selects it.
    AtomEntity copy = s.atomManager.createAtom(6, {2, 2, 2}, "C1", AtomKind::SceneAtom);
    {
        std::unique_lock hold(s.lock);
        copy.setAtomId(AtomEntity(&s, first).getAtomId());
    }
    s.entityLists.sortPools();
    ASSERT_TRUE(s.selection.setSelected(copy.entity, true));

    // Without a site id the selected copy selects nothing.
    EXPECT_EQ(run(1.0f, 2.5f, {0, 0, 0}, 1), GridResult::Empty);
    {
        std::unique_lock hold(s.lock);
        copy.setSiteId(1);
    }
    const auto densityAt = [&](std::size_t i) { return lastSurface(s).at(i, i, i); };
    ASSERT_EQ(run(1.0f, 2.5f, {0, 0, 0}, 1), GridResult::Created);
    EXPECT_GT(densityAt(2), 100.0);
    EXPECT_EQ(densityAt(7), 0.0);
    ASSERT_EQ(run(1.0f, 2.5f, {0, 0, 0}, 2), GridResult::Created);
    EXPECT_EQ(densityAt(2), 0.0);
    EXPECT_GT(densityAt(7), 100.0);
    ASSERT_EQ(run(1.0f, 2.5f, {0, 0, 0}, 7), GridResult::Created);   // unknown modes use every atom
    EXPECT_GT(densityAt(2), 100.0);
    EXPECT_GT(densityAt(7), 100.0);
    EXPECT_EQ(densityAt(5), 0.0) << "the dummy atom adds nothing";
    EXPECT_EQ(surfaceCount(s), 3u);

    ASSERT_TRUE(s.selection.setSelected(copy.entity, false));
    s.entityLists.sortPools();
    EXPECT_EQ(run(1.0f, 2.5f, {0, 0, 0}, 1), GridResult::Empty) << "nothing selected";
}

TEST_F(ElectronDensityCommandTest, EdgeCasesAndHostileSettingsCreateNothingUnbounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        double edge;        // cubic cell, Å
        float resolution;
        float cutoff;
        std::array<float, 3> shift;
        GridResult expected;
    };
    const Case cases[] = {
        {"an edge of 1.5 resolutions gives 3 points", 1.5, 1.0f, 1.0f, {0, 0, 0}, GridResult::Created},
        {"an edge below 1.5 resolutions", 1.49, 1.0f, 1.0f, {0, 0, 0}, GridResult::Empty},
        {"resolution 0", 10, 0.0f, 3.0f, {0, 0, 0}, GridResult::Empty},
        {"negative resolution", 10, -1.0f, 3.0f, {0, 0, 0}, GridResult::Empty},
        {"NaN resolution", 10, nan, 3.0f, {0, 0, 0}, GridResult::Empty},
        {"infinite resolution", 10, inf, 3.0f, {0, 0, 0}, GridResult::Empty},
        {"1e15 points", 10, 1e-4f, 3.0f, {0, 0, 0}, GridResult::GridTooLarge},
        {"a ratio beyond every integer", 10, 1e-30f, 3.0f, {0, 0, 0}, GridResult::GridTooLarge},
        {"just above the point limit", 512, 1.0f, 0.0f, {0, 0, 0}, GridResult::GridTooLarge},
        {"a cutoff of a million cells", 10, 1.0f, 1e7f, {0, 0, 0}, GridResult::CutoffTooLarge},
        {"an infinite cutoff", 10, 1.0f, inf, {0, 0, 0}, GridResult::CutoffTooLarge},
        {"a NaN shift", 10, 1.0f, 3.0f, {nan, 0, 0}, GridResult::Empty},
        {"a shift of 1e30 cells", 10, 1.0f, 3.0f, {0, 1e30f, 0}, GridResult::Empty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::Document d;
        Structure& one = d.add();
        periodictest::setCell(one, 100, c.edge, c.edge, c.edge);
        cellAtom(one, 6, {0, 0, 0});
        one.entityLists.sortPools();
        ElectronDensityCommand command;
        command.resolution = c.resolution;
        command.cutoff = c.cutoff;
        std::copy(c.shift.begin(), c.shift.end(), command.originShift);
        EXPECT_EQ(computePromoleculeDensity(command, one), c.expected);
        EXPECT_EQ(surfaceCount(one), c.expected == GridResult::Created ? 1u : 0u);
    }
}

TEST_F(ElectronDensityCommandTest, ZeroOrMeaninglessCutoffLeavesAZeroGrid)
{
    cubic(4.0);
    cellAtom(s, 6, {0, 0, 0});
    for (const float cutoff : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(cutoff);
        ASSERT_EQ(run(1.0f, cutoff), GridResult::Created);
        const gridtest::GridSurface g = lastSurface(s);
        EXPECT_EQ(g.min, 0.0);
        EXPECT_EQ(g.max, 0.0);
    }
}

TEST_F(ElectronDensityCommandTest, NeedsAPeriodicCellAndAtoms)
{
    cellAtom(s, 6, {0, 0, 0});
    EXPECT_EQ(run(0.5f, 3.0f), GridResult::Empty) << "no space group: no periodic cell";
    scenetest::Document d;
    Structure& empty = d.add();
    periodictest::setCell(empty, 100, 5, 5, 5);
    ElectronDensityCommand command;
    command.cutoff = 3.0f;
    EXPECT_FALSE(command.execute(empty));
    EXPECT_EQ(surfaceCount(empty), 0u);
    cellAtom(empty, 0, {0, 0, 0});
    empty.entityLists.sortPools();
    EXPECT_FALSE(command.execute(empty)) << "dummy atoms only";
}
