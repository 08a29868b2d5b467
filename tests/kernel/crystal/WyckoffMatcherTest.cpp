// Wyckoff positions in metric terms: every triplet of every setting is recognised wherever on it a
// site lies, distances are in ångström, and only the coordinates a position fixes are moved.
#include "kernel/crystal/WyckoffMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "kernel/crystal/SpaceGroupTable.h"

namespace {

std::string label(const WyckoffPositionEntry* e)
{
    return e == nullptr ? std::string("none") : std::string(e->label, strnlen(e->label, 4));
}

// An orthogonalisation matrix whose metric every rotation of the setting keeps: a generic metric
// of about 10 Å averaged over the point group, then factored as AᵀA.
Mat3d invariantCell(const std::vector<SymmetryOperation>& operations)
{
    const double g0[3][3] = {{100.0, 7.0, -11.0}, {7.0, 121.0, 5.0}, {-11.0, 5.0, 144.0}};
    double g[3][3] = {};
    for (const SymmetryOperation& op : operations) {
        const double r[3][3] = {{op.r00, op.r01, op.r02}, {op.r10, op.r11, op.r12}, {op.r20, op.r21, op.r22}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l)
                        g[i][j] += r[k][i] * g0[k][l] * r[l][j] / static_cast<double>(operations.size());
    }
    // Cholesky: G = AᵀA with A upper triangular.
    Mat3d a;
    a.at(0, 0) = std::sqrt(g[0][0]);
    a.at(0, 1) = g[0][1] / a.at(0, 0);
    a.at(0, 2) = g[0][2] / a.at(0, 0);
    a.at(1, 1) = std::sqrt(g[1][1] - a.at(0, 1) * a.at(0, 1));
    a.at(1, 2) = (g[1][2] - a.at(0, 1) * a.at(0, 2)) / a.at(1, 1);
    a.at(2, 2) = std::sqrt(g[2][2] - a.at(0, 2) * a.at(0, 2) - a.at(1, 2) * a.at(1, 2));
    a.at(1, 0) = a.at(2, 0) = a.at(2, 1) = 0.0;
    return a;
}

Vec3d pointOn(const WyckoffPositionEntry& e, const Vec3d& u)
{
    const double* m = e.map;
    return {m[0] * u.x + m[3] * u.y + m[6] * u.z + m[9], m[1] * u.x + m[4] * u.y + m[7] * u.z + m[10],
            m[2] * u.x + m[5] * u.y + m[8] * u.z + m[11]};
}

Mat3d cubic(double a)
{
    Mat3d m;
    for (int i = 0; i < 3; ++i)
        m.at(i, i) = a;
    return m;
}

Mat3d cellMatrix(double a, double b, double c, double alpha, double beta, double gamma)
{
    CellParameters cell;
    cell.a = a;
    cell.b = b;
    cell.c = c;
    const double degree = 3.141592653589793 / 180.0;
    cell.alpha = alpha * degree;
    cell.beta = beta * degree;
    cell.gamma = gamma * degree;
    CellMatrices matrices;
    computeCellMatrices(cell, matrices);
    return matrices.orthogonalisation;
}

// Every triplet of every setting: a point on it, however its parameters fall and a cell further
// on, is given that triplet's position and stays where it is.
TEST(WyckoffMatcher, EveryTripletOfEverySetting)
{
    std::size_t settings = 0;
    for (const SpaceGroupTableEntry& row : spaceGroupTable()) {
        SpaceGroupData data;
        setSpaceGroup(data, row.key);
        if (data.wyckoffPositions.empty())
            continue;
        ++settings;
        const WyckoffMatcher matcher(data.wyckoffPositions, invariantCell(data.operations));
        ASSERT_EQ(matcher.generalMultiplicity(), data.operations.size()) << row.key;
        for (const WyckoffPositionEntry& entry : data.wyckoffPositions) {
            Vec3d p = pointOn(entry, {0.1234, 0.2817, 0.3663});
            p = {p.x + 1.0, p.y - 2.0, p.z};
            const WyckoffMatch match = matcher.match(p);
            ASSERT_NE(match.entry, nullptr);
            ASSERT_EQ(match.entry->letter, entry.letter)
                << row.key << " " << label(&entry) << ": " << label(match.entry) << " at " << p.x << " " << p.y << " "
                << p.z;
            EXPECT_LT(match.distance, 1e-9);
            EXPECT_NEAR(match.onPosition.x, p.x, 1e-12);
            EXPECT_NEAR(match.onPosition.y, p.y, 1e-12);
            EXPECT_NEAR(match.onPosition.z, p.z, 1e-12);
        }
    }
    EXPECT_EQ(settings, 527u);
}

TEST(WyckoffMatcher, DistancesInAngstrom)
{
    SpaceGroupData fm3m;
    setSpaceGroup(fm3m, 22500);
    struct Case {
        double a;   // cubic cell edge, Å
        Vec3d site;
        const char* position;
        double distance;   // Å
    };
    const Case cases[] = {
        {20.0, {0.0003, 0.2061, 0.0003}, "24e", 0.0085},   // off (0, y, 0) by 0.0085 Å: on it
        {20.0, {0.0006, 0.2061, 0.0}, "96j", 0.0},         // 0.012 Å: on (x, y, 0) only
        {2.0, {0.0006, 0.2061, 0.0}, "24e", 0.0012},       // the same fractions in a small cell
        {20.0, {0.0, 0.0, 1.0}, "4a", 0.0},
        {20.0, {0.2499, 0.2502, 0.7501}, "8c", 0.0049},    // (¼, ¼, ¾)
    };
    for (const Case& c : cases) {
        const WyckoffMatcher matcher(fm3m.wyckoffPositions, cubic(c.a));
        const WyckoffMatch match = matcher.match(c.site);
        EXPECT_EQ(label(match.entry), c.position) << c.site.x << " " << c.site.y << " " << c.site.z;
        EXPECT_NEAR(match.distance, c.distance, 1e-4) << c.position;
    }

    // A hexagonal cell: (0.3334, 0.6666) lies 0.0017 Å off the 3-fold axis at (⅓, ⅔, z) of 15 Å axes.
    SpaceGroupData p3;
    setSpaceGroup(p3, 14300);
    const WyckoffMatcher hexagonal(p3.wyckoffPositions, cellMatrix(15, 15, 7, 90, 90, 120));
    const WyckoffMatch match = hexagonal.match({0.3334, 0.6666, 0.25});
    EXPECT_EQ(label(match.entry), "1b");
    EXPECT_NEAR(match.distance, 0.0017, 1e-4);

    // No data: no entry, nothing moved.
    const WyckoffMatcher none({}, cubic(5));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.match({0.1, 0.2, 0.3}).entry, nullptr);
    EXPECT_EQ(none.match({0.1, 0.2, 0.3}).onPosition.y, 0.2);
}

// Only the coordinates the position fixes move; a free parameter keeps the value given, exactly.
TEST(WyckoffMatcher, OnlyFixedCoordinatesMove)
{
    struct Case {
        unsigned code;
        Mat3d cell;
        Vec3d site;
        Vec3d onPosition;
    };
    const Case cases[] = {
        // Fm-3m (0, y, 0) of 24e, whose first triplet is (x, 0, 0); y stays 0.20613.
        {22500, cubic(20), {0.0003, 0.20613, 0.9998}, {0.0, 0.20613, 1.0}},
        // Fm-3m 32f written as (x, ½−x, ½+x): y and z follow x as given.
        {22500, cubic(20), {0.10001, 0.39999, 0.6}, {0.10001, 0.5 - 0.10001, 0.5 + 0.10001}},
        // R-3c, hexagonal axes: (⅓, y, 5/12) of 18e, an image of (0, −x, ¾).
        {16700, cellMatrix(16.193, 16.193, 11.2421, 90, 90, 120), {0.333333, 0.254007, 0.416667},
         {1.0 / 3.0, 0.254007, 5.0 / 12.0}},
        // P 3, a site 0.0017 Å off the 3-fold axis: x and y set, z as given.
        {14300, cellMatrix(15, 15, 7, 90, 90, 120), {0.3334, 0.6666, 0.2501}, {1.0 / 3.0, 2.0 / 3.0, 0.2501}},
        // P 1 21/c 1, β = 100°: a general site near simple fractions does not move.
        {1400, cellMatrix(7, 8, 9, 90, 100, 90), {0.3334, 0.2499, 0.1251}, {0.3334, 0.2499, 0.1251}},
    };
    for (const Case& c : cases) {
        SpaceGroupData data;
        setSpaceGroup(data, c.code);
        const WyckoffMatch match = WyckoffMatcher(data.wyckoffPositions, c.cell).match(c.site);
        SCOPED_TRACE(std::to_string(c.code) + " " + label(match.entry));
        EXPECT_DOUBLE_EQ(match.onPosition.x, c.onPosition.x);
        EXPECT_DOUBLE_EQ(match.onPosition.y, c.onPosition.y);
        EXPECT_DOUBLE_EQ(match.onPosition.z, c.onPosition.z);
    }
}

TEST(WyckoffMatcher, SitesCoincideWithinTheTolerance)
{
    const Mat3d a = cubic(10);
    EXPECT_TRUE(sitesCoincide(a, {0.0, 0.5, 0.5}, {0.9996, 0.5, 0.5}));   // 0.004 Å across a face
    EXPECT_FALSE(sitesCoincide(a, {0.0, 0.5, 0.5}, {0.9989, 0.5, 0.5}));  // 0.011 Å
    EXPECT_TRUE(sitesCoincide(a, {0.2, 0.3, 0.4}, {1.2, -0.7, 2.4}));      // whole cells apart
    EXPECT_FALSE(sitesCoincide(cubic(100), {0.0, 0.5, 0.5}, {0.9996, 0.5, 0.5}));   // 0.04 Å
}

}  // namespace
