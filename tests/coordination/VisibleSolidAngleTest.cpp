#include "coordination/VisibleSolidAngle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "scene/SceneFixture.h"
#include "scene/PoolResortCommands.h"

namespace {

constexpr std::uint8_t kHydrogen = 1, kOxygen = 8, kIron = 26;

// A structure with the atom of interest at (1, −2, 0.5) and neighbours placed relative to it.
struct Fixture {
    scenetest::Document document;
    std::shared_ptr<Structure> shared = document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    Structure& s = *shared;
    AtomEntity atom = s.atomManager.createAtom(kIron, {1, -2, 0.5}, "Fe1", AtomKind::SceneAtom);
    VisibleSolidAngle vsa;

    Fixture() { vsa.structure = shared; vsa.atom = atom.entity; }

    void addNeighbour(std::uint8_t element, const std::array<double, 3>& offset)
    {
        s.atomManager.createAtom(element, {1 + offset[0], -2 + offset[1], 0.5 + offset[2]}, "", AtomKind::SceneAtom);
    }

    void compute()
    {
        sortPoolsIfRequested(s);
        vsa.computeVisibleSolidAngle(s);
    }
};

} // namespace

TEST(VisibleSolidAngle, ZcwGrids)
{
    struct Case {
        std::uint32_t size, directions, generator;
    } cases[] = {{0, 21, 8}, {1, 34, 13}, {6, 377, 144}, {12, 6765, 2584}, {15, 28657, 10946}, {16, 28657, 10946}, {255, 28657, 10946}};
    for (const Case& c : cases) {
        EXPECT_EQ(zcwGrid(c.size).directionCount, c.directions) << c.size;
        EXPECT_EQ(zcwGrid(c.size).generator, c.generator) << c.size;
        const std::vector<Vec3d> directions = zcwDirections(c.size);
        ASSERT_EQ(directions.size(), c.directions);
        EXPECT_NEAR(directions[0].x, 0.0, 1e-15);
        EXPECT_EQ(directions[0].y, 0.0);
        EXPECT_EQ(directions[0].z, -1.0);
        for (const Vec3d& u : directions) EXPECT_NEAR(vec3dLength(u), 1.0, 1e-12);
    }
    // The grid sizes follow the Fibonacci numbers: N(k) = N(k − 1) + N(k − 2).
    for (std::uint32_t k = 2; k <= kLargestZcwGridSize; ++k)
        EXPECT_EQ(zcwGrid(k).directionCount, zcwGrid(k - 1).directionCount + zcwGrid(k - 2).directionCount);
}

TEST(VisibleSolidAngle, BlockingOfOneRay)
{
    const Vec3d up{0, 0, 1};
    struct Case {
        const char* what;
        VsaNeighbour neighbour;
        double maxDistance;
        bool blocked;
    } cases[] = {
        {"straight ahead", {{0, 0, 3}, 1.0}, 5.0, true},
        {"passes beside", {{1.2, 0, 3}, 1.0}, 5.0, false},
        {"grazes the sphere", {{1.0, 0, 3}, 1.0}, 5.0, true},
        // Radius 1.5 Å, the ray 1.2 Å from its centre, entering it 2.1 Å out.
        {"entered beyond the maximum distance", {{1.2, 0, 3}, 1.5}, 1.0, false},
        {"entered within the maximum distance", {{1.2, 0, 3}, 1.5}, 5.0, true},
        {"entered just within it", {{1.2, 0, 3}, 1.5}, 2.1 + 1e-9, true},
        {"entered just beyond it", {{1.2, 0, 3}, 1.5}, 2.1 - 1e-9, false},
        {"centre beyond, sphere within reach", {{0, 0, 6}, 1.5}, 5.0, true},
        // Behind the atom: never, even when the atom lies inside the neighbour's sphere.
        {"behind", {{0, 0, -2}, 1.0}, 5.0, false},
        {"behind, enclosing", {{0, 0.1, -0.3}, 2.0}, 5.0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isRayBlocked(up, c.neighbour, c.maxDistance), c.blocked) << c.what;
}

// One neighbour at 2 Å of radius 1 Å hides a cone of half-angle 30°: 93.301 % stay visible.
TEST(VisibleSolidAngle, OneNeighbourHidesItsCone)
{
    const std::vector<Vec3d> directions = zcwDirections(15);
    std::size_t unblocked = 0;
    for (const Vec3d& u : directions) unblocked += isRayBlocked(u, {{0, 0, 2}, 1.0}, 5.0) ? 0 : 1;
    const double analytic = 100.0 * (0.5 + 0.5 * std::cos(3.141592653589793 / 6.0));
    EXPECT_NEAR(analytic, 93.3013, 1e-4);
    EXPECT_NEAR(100.0 * unblocked / directions.size(), analytic, 0.01);

    // The same through a structure: hydrogen (van der Waals radius 1.1 Å) at 2.2 Å.
    Fixture f;
    f.vsa.gridSize = 15;
    f.addNeighbour(kHydrogen, {0, 0, 2.2});
    f.compute();
    EXPECT_EQ(f.vsa.rayCount, 28657u);
    EXPECT_NEAR(f.vsa.visiblePercent, analytic, 0.01);
    // The visible rays surround the cone: one cluster.
    ASSERT_EQ(f.vsa.clusterCount, 1u);
    ASSERT_EQ(f.vsa.clusters.size(), 1u);
    EXPECT_EQ(f.vsa.clusters[0].fraction, static_cast<double>(f.vsa.unblockedRays.size()) / 28657.0);
    EXPECT_EQ(f.vsa.rayClusters, std::vector<std::uint32_t>(f.vsa.unblockedRays.size(), 0));
    EXPECT_EQ(f.vsa.computedAtom, f.atom.entity);
    EXPECT_EQ(f.vsa.neighbourAtoms.size(), 1u);
    EXPECT_TRUE(f.vsa.resultsStructure.lock() == f.shared);
}

TEST(VisibleSolidAngle, LoneEnclosedAndNoAtom)
{
    {
        Fixture f;
        f.compute();
        EXPECT_EQ(f.vsa.visiblePercent, 100.0f);
        EXPECT_EQ(f.vsa.rayCount, 6765u);
        EXPECT_EQ(f.vsa.unblockedRays.size(), 6765u);
        ASSERT_EQ(f.vsa.clusters.size(), 1u);
        EXPECT_EQ(f.vsa.clusters[0].fraction, 1.0);
        EXPECT_EQ(f.vsa.clusters[0].number, 0);
        EXPECT_EQ(f.vsa.rayClusters, std::vector<std::uint32_t>(6765, 0));
        EXPECT_TRUE(f.vsa.neighbourAtoms.empty());
    }
    {
        // Six iron atoms 1.5 Å away (radius 2.05 Å) each hide a whole half sphere.
        Fixture f;
        f.vsa.gridSize = 3;
        for (const std::array<double, 3> offset :
             {std::array<double, 3>{1.5, 0, 0}, {-1.5, 0, 0}, {0, 1.5, 0}, {0, -1.5, 0}, {0, 0, 1.5}, {0, 0, -1.5}})
            f.addNeighbour(kIron, offset);
        f.compute();
        EXPECT_EQ(f.vsa.visiblePercent, 0.0f);
        EXPECT_TRUE(f.vsa.unblockedRays.empty());
        EXPECT_TRUE(f.vsa.clusters.empty());
        EXPECT_EQ(f.vsa.clusterCount, 0u);
        EXPECT_EQ(f.vsa.rayCount, 89u);
        EXPECT_EQ(f.vsa.computedAtom, f.atom.entity);
    }
    {
        Fixture f;
        f.addNeighbour(kOxygen, {0, 0, 2});
        f.vsa.atom = entt::null;
        f.compute();
        EXPECT_EQ(f.vsa.visiblePercent, 100.0f);
        EXPECT_EQ(f.vsa.rayCount, 0u);
        EXPECT_TRUE(f.vsa.unblockedRays.empty());
        EXPECT_TRUE(f.vsa.clusters.empty());
        EXPECT_TRUE(f.vsa.neighbourAtoms.empty());
        EXPECT_EQ(f.vsa.computedAtom, entt::null);
    }
}

// The settings are copied when a computation starts and decide the result.
TEST(VisibleSolidAngle, SettingsDecideTheResult)
{
    Fixture f;
    f.vsa.gridSize = 9;
    f.addNeighbour(kOxygen, {0, 3.0, 0});
    f.compute();
    const float vanDerWaals = f.vsa.visiblePercent;
    EXPECT_EQ(f.vsa.rayGridSize, 9u);
    EXPECT_EQ(f.vsa.rayCount, 1597u);

    f.vsa.covalentRadii = true;
    f.compute();
    EXPECT_GT(f.vsa.visiblePercent, vanDerWaals);  // 0.63 Å instead of 1.52 Å

    // A neighbour whose sphere starts beyond the maximum distance (1.48 Å out) hides nothing.
    f.vsa.covalentRadii = false;
    f.vsa.maxDistance = 1.0f;
    f.compute();
    EXPECT_EQ(f.vsa.rayMaxDistance, 1.0);
    EXPECT_EQ(f.vsa.visiblePercent, 100.0f);
    ASSERT_EQ(f.vsa.clusterCount, 1u);
}

TEST(VisibleSolidAngle, SingleLinkageClusters)
{
    // Rays 0.01 rad apart along two arcs, one about +z (3 rays), one about −z (5 rays).
    std::vector<Vec3d> rays;
    for (int k = 0; k < 3; ++k) rays.push_back({std::sin(0.01 * k), 0, std::cos(0.01 * k)});
    for (int k = 0; k < 5; ++k) rays.push_back({0, std::sin(0.01 * k), -std::cos(0.01 * k)});
    const RayClustering two = clusterRays(rays, 0.015, 100);
    ASSERT_EQ(two.clusters.size(), 2u);
    EXPECT_DOUBLE_EQ(two.clusters[0].fraction, 0.05);  // the larger first, numbered second
    EXPECT_EQ(two.clusters[0].number, 1);
    EXPECT_DOUBLE_EQ(two.clusters[1].fraction, 0.03);
    EXPECT_EQ(two.clusters[1].number, 0);
    EXPECT_EQ(two.rayClusters, (std::vector<std::uint32_t>{1, 1, 1, 0, 0, 0, 0, 0}));

    // Steps below the cut-off chain the ends of an arc that lie farther apart; above it every ray
    // stands alone.
    EXPECT_EQ(clusterRays(rays, 0.005, 100).clusters.size(), 8u);
    const RayClustering all = clusterRays(rays, 2.1, 100);
    ASSERT_EQ(all.clusters.size(), 1u);
    EXPECT_DOUBLE_EQ(all.clusters[0].fraction, 0.08);

    // Order in the list does not matter to the grouping: interleaved arcs.
    std::vector<Vec3d> mixed;
    for (int k = 0; k < 5; ++k) {
        mixed.push_back({0, std::sin(0.01 * k), -std::cos(0.01 * k)});
        if (k < 3) mixed.push_back({std::sin(0.01 * k), 0, std::cos(0.01 * k)});
    }
    const RayClustering interleaved = clusterRays(mixed, 0.015, 100);
    ASSERT_EQ(interleaved.clusters.size(), 2u);
    EXPECT_EQ(interleaved.rayClusters, (std::vector<std::uint32_t>{0, 1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(interleaved.clusters[0].number, 0);

    EXPECT_TRUE(clusterRays({}, 0.1, 100).clusters.empty());
}
