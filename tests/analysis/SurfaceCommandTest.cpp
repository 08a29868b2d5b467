// The van-der-Waals, void and contact grids of small cells against distances worked out in double,
// their volumes and surface fields, the inversion shortcut against the full computation, and what
// the command refuses.
#include "analysis/SurfaceCommand.h"

#include "CellGridFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

using gridtest::cellAtom;
using gridtest::lastSurface;
using gridtest::surfaceCount;

struct Sphere {
    std::array<double, 3> f;   // fractional
    double radius;             // Å
};

// In a cubic cell of edge a the fractional minimum image is the true nearest image.
double cubicDistanceField(const std::vector<Sphere>& spheres, double a, const std::array<double, 3>& point)
{
    double best = std::numeric_limits<double>::max();
    for (const Sphere& s : spheres) {
        double d2 = 0;
        for (int x = 0; x < 3; ++x) {
            double d = point[x] - s.f[x];
            d -= std::round(d);
            d2 += d * d * a * a;
        }
        best = std::min(best, std::sqrt(d2) - s.radius);
    }
    return best;
}

std::size_t countCellPoints(const gridtest::GridSurface& g, bool occupied)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < g.n[0]; ++i)
        for (std::size_t j = 0; j + 1 < g.n[1]; ++j)
            for (std::size_t k = 0; k + 1 < g.n[2]; ++k) {
                const float v = static_cast<float>(g.at(i, j, k));
                count += (occupied ? v <= 0.0f : v > 0.0f) ? 1 : 0;
            }
    return count;
}

double percentIn(const std::string& note)
{
    const std::size_t open = note.find('(');
    return open == std::string::npos ? -1.0 : std::stod(note.substr(open + 1));
}

class SurfaceCommandTest : public ::testing::Test
{
protected:
    GridResult run(Structure& structure, std::int32_t kind, float resolution, float probe,
                   std::array<float, 3> shift = {0, 0, 0}, std::int32_t filter = 0)
    {
        structure.entityLists.sortPools();
        SurfaceCommand command;
        command.kind = kind;
        command.resolution = resolution;
        command.probeRadius = probe;
        std::copy(shift.begin(), shift.end(), command.originShift);
        command.atomFilter = filter;
        return computeSurfaceGrid(command, structure);
    }

    scenetest::Document document;   // van-der-Waals radius 1.5 + 0.01 Z
    Structure& s = document.add();
};

} // namespace

TEST_F(SurfaceCommandTest, TwoAtomsGiveTheirDistanceFieldsAndVolumes)
{
    periodictest::setCell(s, 100, 10, 10, 10);
    cellAtom(s, 6, {0.25, 0.5, 0.5});
    cellAtom(s, 8, {0.6, 0.5, 0.5});
    struct Case {
        std::int32_t kind;
        float probe;
        double extra;   // added to each radius
        const char* tag;
    };
    const Case cases[] = {
        {0, 1.2f, 0.0, "van-der-Waals Surface"},   // the probe does not enter
        {1, 1.2f, 1.2, "Void Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_EQ(run(s, c.kind, 0.5f, c.probe), GridResult::Created);
        const gridtest::GridSurface g = lastSurface(s);
        ASSERT_TRUE(g.consistent);
        ASSERT_EQ(g.n, (std::array<std::uint32_t, 3>{21, 21, 21}));
        EXPECT_EQ(g.tag, c.tag);
        EXPECT_EQ(g.mode, 1);
        EXPECT_FLOAT_EQ(g.positive.r, 0.933f);
        EXPECT_FLOAT_EQ(g.negative.b, 0.067f);
        const std::vector<Sphere> spheres{{{0.25, 0.5, 0.5}, 1.56 + c.extra}, {{0.6, 0.5, 0.5}, 1.58 + c.extra}};
        for (std::size_t i = 0; i < 21; ++i)
            for (std::size_t j = 0; j < 21; ++j)
                for (std::size_t k = 0; k < 21; ++k)
                    ASSERT_NEAR(g.at(i, j, k), cubicDistanceField(spheres, 10, {i / 20.0, j / 20.0, k / 20.0}), 1e-4)
                        << i << ", " << j << ", " << k;
        EXPECT_NEAR(g.at(5, 10, 10), -1.56 - c.extra, 1e-5);   // the carbon centre
        const std::size_t counted = countCellPoints(g, c.kind == 0);
        const double fraction = counted / 8000.0;
        const std::string expected = c.kind == 0
                                         ? fmt::format("vdW Volume: {:.2f} Å³ ({:.1f}% occupied)", fraction * 1000, 100 * fraction)
                                         : fmt::format("Volume: {:.2f} Å³ ({:.1f}% porosity)", fraction * 1000, 100 * fraction);
        EXPECT_EQ(g.note, expected);
    }
    // The two spheres (4/3 π (1.56³ + 1.58³) = 32.4 Å³) fill about 3.2 % of the cell.
    ASSERT_EQ(run(s, 0, 0.25f, 0.0f), GridResult::Created);
    EXPECT_NEAR(percentIn(lastSurface(s).note), 3.24, 0.15);
}

TEST_F(SurfaceCommandTest, ContactSurfaceReachesAroundIsolatedSpheres)
{
    periodictest::setCell(s, 100, 16, 16, 16);
    cellAtom(s, 6, {0.25, 0.5, 0.5});
    cellAtom(s, 8, {0.75, 0.5, 0.5});
    ASSERT_EQ(run(s, 0, 0.5f, 1.2f), GridResult::Created);
    const double occupied = percentIn(lastSurface(s).note);
    ASSERT_EQ(run(s, 1, 0.5f, 1.2f), GridResult::Created);
    const double voidSpace = percentIn(lastSurface(s).note);
    ASSERT_EQ(run(s, 2, 0.5f, 1.2f), GridResult::Created);
    const gridtest::GridSurface contact = lastSurface(s);
    EXPECT_EQ(contact.tag, "Contact Surface");
    // Far apart, the spheres leave no crevice: the probe touches all space outside them, while
    // its centre keeps 1.2 Å further away.
    EXPECT_NEAR(percentIn(contact.note), 100.0 - occupied, 1.0);
    // The difference is the shell the probe reaches but its centre does not:
    // 4/3 π ((2.76³ − 1.56³) + (2.78³ − 1.58³)) = 145.6 Å³, 3.55 % of the cell.
    EXPECT_NEAR(percentIn(contact.note) - voidSpace, 3.55, 0.5);
    // Open space: the probe-centre distance plus the probe, the distance to the nearest sphere
    // (both centres are 12 Å away; the oxygen sphere is the larger).
    EXPECT_NEAR(contact.at(0, 0, 0), 12.0 - 1.58, 1e-4);
    // Inside a sphere nothing is reached.
    EXPECT_EQ(contact.at(8, 16, 16), static_cast<double>(-0.1f));
    EXPECT_EQ(contact.at(32, 0, 0), contact.at(0, 0, 0));
}

TEST_F(SurfaceCommandTest, ContactWithoutProbeKeepsOnlyOpenPoints)
{
    periodictest::setCell(s, 100, 8, 8, 8);
    cellAtom(s, 6, {0.3, 0.5, 0.5});
    ASSERT_EQ(run(s, 0, 0.5f, 0.0f), GridResult::Created);
    const gridtest::GridSurface field = lastSurface(s);
    ASSERT_EQ(run(s, 2, 0.5f, 0.0f), GridResult::Created);
    const gridtest::GridSurface contact = lastSurface(s);
    ASSERT_EQ(field.values.size(), contact.values.size());
    for (std::size_t p = 0; p < field.values.size(); ++p) {
        const float h = static_cast<float>(field.values[p]);
        ASSERT_EQ(contact.values[p], h > 0.0f ? static_cast<double>(h) : static_cast<double>(-0.1f)) << p;
    }
}

// Inversion symmetry with a half-integral shift computes half the grid and mirrors it; an atom
// filter turns the shortcut off without changing the atoms, so both must give the same grid.
TEST_F(SurfaceCommandTest, MirroredGridEqualsTheFullComputation)
{
    struct Case {
        double a;                      // n_a = 13 (odd) or 14 (even) at 0.5 Å
        std::array<float, 3> shift;
        std::int32_t kind;
    };
    const Case cases[] = {
        {6.0, {0, 0, 0}, 0},
        {6.5, {0, 0, 0}, 1},
        {6.5, {0.5f, 0, -0.5f}, 0},
        {6.0, {0.5f, 0.5f, 0.5f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " kind " << c.kind << " shift " << c.shift[0]);
        scenetest::Document d;
        Structure& one = d.add();
        periodictest::setCell(one, 200, c.a, 7.0, 7.5, 80.0, 95.0, 100.0);   // P-1
        // Positions no grid point meets at a half-cell offset: at such a tie the fractional
        // minimum image picks one of two images of different length in an oblique cell, and the
        // two sides of the inversion need not pick alike.
        const std::pair<std::uint8_t, std::array<double, 3>> sites[] = {{6, {0.113, 0.217, 0.331}},
                                                                         {8, {0.353, 0.157, 0.419}},
                                                                         {7, {0.471, 0.029, 0.083}}};
        for (const auto& [element, f] : sites) {
            cellAtom(one, element, f);
            cellAtom(one, element, {1 - f[0], 1 - f[1], 1 - f[2]});
        }
        ASSERT_EQ(run(one, c.kind, 0.5f, 1.0f, c.shift, 0), GridResult::Created);
        const gridtest::GridSurface mirrored = lastSurface(one);
        ASSERT_EQ(run(one, c.kind, 0.5f, 1.0f, c.shift, 2), GridResult::Created);   // excludes nothing
        const gridtest::GridSurface full = lastSurface(one);
        ASSERT_EQ(mirrored.n, full.n);
        for (std::size_t p = 0; p < full.values.size(); ++p)
            ASSERT_NEAR(mirrored.values[p], full.values[p], 2e-5) << p;
        EXPECT_EQ(percentIn(mirrored.note), percentIn(full.note));
    }
}

TEST_F(SurfaceCommandTest, PointOnASphereCountsAsOccupied)
{
    scenetest::Document bare(false);   // no radius service: every atom 1.0 Å
    Structure& one = bare.add();
    periodictest::setCell(one, 100, 10, 10, 10);
    cellAtom(one, 6, {0, 0, 0});
    ASSERT_EQ(run(one, 0, 1.0f, 0.0f), GridResult::Created);
    const gridtest::GridSurface g = lastSurface(one);
    EXPECT_EQ(g.at(0, 0, 0), -1.0);
    ASSERT_EQ(g.at(1, 0, 0), 0.0);   // 10 · 0.1f rounds to 1 exactly
    ASSERT_LT(g.at(9, 0, 0), 0.0);   // 0.9f lies a rounding closer
    // The centre, the three points exactly on the sphere and the three a rounding inside.
    EXPECT_EQ(g.note, "vdW Volume: 7.00 Å³ (0.7% occupied)");
    ASSERT_EQ(run(one, 1, 1.0f, 0.5f), GridResult::Created);
    EXPECT_EQ(lastSurface(one).at(0, 0, 0), -1.5);
}

TEST_F(SurfaceCommandTest, EdgeCasesAndHostileSettingsCreateNothingUnbounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        double edge;
        std::int32_t kind;
        float resolution;
        float probe;
        std::int32_t filter;
        GridResult expected;
    };
    const Case cases[] = {
        {"a cell the probe fills", 3.0, 1, 0.5f, 1.2f, 0, GridResult::Empty},
        {"contact in a filled cell", 3.0, 2, 0.5f, 1.2f, 0, GridResult::Empty},
        {"nothing selected", 10.0, 0, 0.5f, 1.2f, 1, GridResult::Empty},
        {"an edge below 1.5 resolutions", 10.0, 0, 7.0f, 1.2f, 0, GridResult::Empty},
        {"resolution 0", 10.0, 0, 0.0f, 1.2f, 0, GridResult::Empty},
        {"NaN probe for the void", 10.0, 1, 0.5f, nan, 0, GridResult::Empty},
        {"NaN probe ignored by the vdW surface", 10.0, 0, 0.5f, nan, 0, GridResult::Created},
        {"huge probe ignored by the vdW surface", 10.0, 0, 0.5f, 1e6f, 0, GridResult::Created},
        {"a probe spanning the whole grid many times", 10.0, 2, 0.5f, 1e6f, 0, GridResult::ProbeTooLarge},
        {"1e15 points", 10.0, 1, 1e-4f, 1.2f, 0, GridResult::GridTooLarge},
        {"a ratio beyond every integer", 10.0, 2, 1e-30f, 1.2f, 0, GridResult::GridTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::Document d;
        Structure& one = d.add();
        periodictest::setCell(one, 100, c.edge, c.edge, c.edge);
        cellAtom(one, 6, {0.5, 0.5, 0.5});
        EXPECT_EQ(run(one, c.kind, c.resolution, c.probe, {0, 0, 0}, c.filter), c.expected);
        EXPECT_EQ(surfaceCount(one), c.expected == GridResult::Created ? 1u : 0u);
    }
    // An unknown kind is the void space; no cell and no atoms give nothing.
    periodictest::setCell(s, 100, 10, 10, 10);
    EXPECT_EQ(run(s, 9, 0.5f, 1.2f), GridResult::Empty) << "no atoms";
    cellAtom(s, 6, {0.5, 0.5, 0.5});
    ASSERT_EQ(run(s, 9, 0.5f, 1.2f), GridResult::Created);
    EXPECT_EQ(lastSurface(s).tag, "Void Space");
    scenetest::Document d;
    Structure& molecule = d.add();
    cellAtom(molecule, 6, {0, 0, 0});
    EXPECT_EQ(run(molecule, 0, 0.5f, 1.2f), GridResult::Empty) << "no periodic cell";
}

TEST_F(SurfaceCommandTest, ObliqueCellTakesTheNearestOfAllImages)
{
    // In a hexagonal cell the rounded fractional offset can be up to 1.78 Å longer than the
    // nearest image; every value must be the brute-force minimum over the neighbouring cells.
    scenetest::Document bare(false);   // every atom 1.0 Å
    Structure& hexagonal = bare.add();
    periodictest::setCell(hexagonal, 100, 5.0, 5.0, 5.0, 90.0, 90.0, 120.0);
    cellAtom(hexagonal, 6, {0, 0, 0});
    ASSERT_EQ(run(hexagonal, 0, 0.25f, 0.0f), GridResult::Created);
    const Mat3d a = gridtest::orthogonalisation(hexagonal);
    double worst = 0.0;
    gridtest::forEachPoint(lastSurface(hexagonal), [&](double value, const Vec3d& f) {
        double best = std::numeric_limits<double>::max();
        for (int u = -2; u <= 2; ++u)
            for (int v = -2; v <= 2; ++v)
                for (int w = -2; w <= 2; ++w) {
                    const Vec3d c = multiplyMatrix3(a, Vec3d{f.x + u, f.y + v, f.z + w});
                    best = std::min(best, std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) - 1.0);
                }
        worst = std::max(worst, std::abs(value - best));
    });
    EXPECT_LT(worst, 1e-4);
}

// The steps a background job runs: the work is copied first, so that a structure changed while it
// runs changes nothing of the result, which equals the one-step command's; a stop request ends the
// computation early and nothing is added.
TEST_F(SurfaceCommandTest, StepwiseComputationMatchesTheCommandAndStopsWhenCancelled)
{
    periodictest::setCell(s, 100, 10, 10, 10);
    cellAtom(s, 6, {0.25, 0.5, 0.5});
    cellAtom(s, 8, {0.6, 0.5, 0.5});
    s.entityLists.sortPools();
    ASSERT_EQ(run(s, 2, 0.5f, 1.2f), GridResult::Created);
    const gridtest::GridSurface whole = lastSurface(s);

    SurfaceCommand command;
    command.kind = 2;
    command.resolution = 0.5f;
    command.probeRadius = 1.2f;
    SurfaceGridWorkPtr work;
    ASSERT_EQ(prepareSurfaceGrid(command, s, work), GridResult::Created);
    ASSERT_NE(work, nullptr);
    cellAtom(s, 8, {0.9, 0.9, 0.9});   // after the copy: not part of this result
    s.entityLists.sortPools();
    ASSERT_TRUE(computeSurfaceValues(*work, nullptr));
    ASSERT_EQ(addSurfaceGrid(*work, s), GridResult::Created);
    const gridtest::GridSurface stepwise = lastSurface(s);
    EXPECT_EQ(surfaceCount(s), 2u);
    ASSERT_EQ(stepwise.n, whole.n);
    EXPECT_EQ(stepwise.note, whole.note);
    for (std::size_t i = 0; i < whole.n[0]; ++i)
        EXPECT_EQ(stepwise.at(i, i % whole.n[1], 3), whole.at(i, i % whole.n[1], 3)) << i;

    const std::atomic<bool> cancelled{true};
    ASSERT_EQ(prepareSurfaceGrid(command, s, work), GridResult::Created);
    EXPECT_FALSE(computeSurfaceValues(*work, &cancelled));
    EXPECT_EQ(surfaceCount(s), 2u) << "a stopped job adds nothing";

    SurfaceCommand refused = command;
    refused.resolution = 0.0f;
    EXPECT_EQ(prepareSurfaceGrid(refused, s, work), GridResult::Empty);
    EXPECT_EQ(work, nullptr);
}
