// Coordination geometry: the environment of every metal of a 10,000-atom structure (coordination
// numbers 2 to 8, every shape of each) on 1 and 8 threads; the point group of fullerene C60 and
// of an icosahedral 13-point environment; the visible solid angle on the largest grid of one atom
// among 50 neighbours.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "chemistry/ChemicalFormula.h"
#include "chemistry/BondManager.h"
#include "coordination/CoordinationEnvironment.h"
#include "coordination/PointGroupFinder.h"
#include "coordination/VisibleSolidAngle.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

constexpr std::uint8_t kCarbon = 6, kOxygen = 8, kIron = 26;
constexpr std::uint8_t kSingleBond = 1;

// ~10,000 atoms: iron centres 12 Å apart on a cubic grid, each with 2 to 8 oxygen donors (in turn)
// placed on a distorted reference shape of that coordination number, bonded to the centre.
struct MetalStructure {
    StructureList list;
    Structure* s = nullptr;
    std::vector<entt::entity> metals;

    explicit MetalStructure(std::size_t atoms)
    {
        s = list.addNewStructure(StructureCreationFlags::NoDefaults).lock().get();
        std::mt19937 random(40);
        std::normal_distribution<double> noise(0.0, 0.08);
        std::size_t made = 0;
        for (int i = 0; made < atoms; ++i) {
            const int ligands = 2 + i % 7;
            const std::array<double, 3> centre = {12.0 * (i % 12), 12.0 * (i / 12 % 12), 12.0 * (i / 144)};
            const AtomEntity metal = s->atomManager.createAtom(kIron, centre, "", AtomKind::SceneAtom);
            metals.push_back(metal.entity);
            const auto shapes = referenceShapesForCoordination(static_cast<std::uint8_t>(ligands));
            const auto ideal = referenceShapeCoordinates(shapes[static_cast<std::size_t>(i) % shapes.size()]);
            double scale = 0;
            for (std::size_t k = 1; k < ideal.size(); ++k) scale = std::max(scale, vec3dLength(ideal[k]));
            for (std::size_t k = 1; k < ideal.size(); ++k) {
                const std::array<double, 3> p = {centre[0] + 2.0 * ideal[k].x / scale + noise(random),
                                                 centre[1] + 2.0 * ideal[k].y / scale + noise(random),
                                                 centre[2] + 2.0 * ideal[k].z / scale + noise(random)};
                const AtomEntity o = s->atomManager.createAtom(kOxygen, p, "", AtomKind::SceneAtom);
                s->bondManager->createBond(metal.entity, o.entity, kSingleBond, BondCreationMode::Raw);
            }
            made += ideal.size();
        }
        sortPoolsIfRequested(*s);
    }
};

// Every metal's environment (shape measures of all shapes of its CN and the point group), the
// metals dealt out in turn to the threads, each with an environment of its own.
void BM_EnvironmentOfEveryMetal(benchmark::State& state)
{
    static MetalStructure structure(10000);
    const auto threads = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (std::size_t t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                CoordinationEnvironment environment(chemicalFormula);
                for (std::size_t m = t; m < structure.metals.size(); m += threads) {
                    environment.atom = structure.metals[m];
                    environment.updateDonorSet(*structure.s);
                    benchmark::DoNotOptimize(environment.description.data());
                }
            });
        for (std::thread& w : workers) w.join();
    }
    state.counters["metals"] = static_cast<double>(structure.metals.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(structure.metals.size()));
}
BENCHMARK(BM_EnvironmentOfEveryMetal)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 60 vertices of a truncated icosahedron with 1.4 Å edges: the even permutations of
// (0, ±1, ±3φ), (±1, ±(2 + φ), ±2φ) and (±φ, ±2, ±(2φ + 1)), edge 2 before scaling.
std::vector<SymmetryPoint> fullerene()
{
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const double triples[3][3] = {{0, 1, 3 * phi}, {1, 2 + phi, 2 * phi}, {phi, 2, 2 * phi + 1}};
    std::vector<SymmetryPoint> points;
    for (const auto& t : triples)
        for (int signs = 0; signs < 8; ++signs) {
            const double v[3] = {signs & 1 ? -t[0] : t[0], signs & 2 ? -t[1] : t[1], signs & 4 ? -t[2] : t[2]};
            if ((t[0] == 0 && (signs & 1)) || (t[1] == 0 && (signs & 2)) || (t[2] == 0 && (signs & 4))) continue;
            for (int shift = 0; shift < 3; ++shift)  // the three cyclic (even) permutations
                points.push_back({{0.7 * v[shift], 0.7 * v[(shift + 1) % 3], 0.7 * v[(shift + 2) % 3]}, kCarbon});
        }
    return points;
}

void BM_PointGroupOfFullerene(benchmark::State& state)
{
    const std::vector<SymmetryPoint> points = fullerene();
    std::string name;
    for (auto _ : state) {
        PointGroupFinder finder;
        const std::optional<PointGroup> group = finder.findPointGroup(points, 0.01);
        benchmark::DoNotOptimize(group);
        name = group ? std::string(pointGroupName(*group)) : "none";
    }
    state.SetLabel(std::to_string(points.size()) + " atoms, " + name);
}
BENCHMARK(BM_PointGroupOfFullerene)->Unit(benchmark::kMillisecond);

void BM_PointGroupOfIcosahedron(benchmark::State& state)
{
    std::vector<SymmetryPoint> points;
    for (const Vec3d& p : referenceShapeCoordinates(ReferenceShape::IC12))
        points.push_back({{2.1 * p.x, 2.1 * p.y, 2.1 * p.z}, points.empty() ? kIron : kOxygen});
    for (auto _ : state) {
        PointGroupFinder finder;
        benchmark::DoNotOptimize(finder.findPointGroup(points, 0.001));
    }
}
BENCHMARK(BM_PointGroupOfIcosahedron)->Unit(benchmark::kMicrosecond);

// One atom among 50 neighbours 2.5 to 9 Å away, grid size 15 (28,657 rays).
void BM_VisibleSolidAngleLargestGrid(benchmark::State& state)
{
    StructureList list;
    Structure& s = *list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    const AtomEntity atom = s.atomManager.createAtom(kIron, {0, 0, 0}, "", AtomKind::SceneAtom);
    std::mt19937 random(107);
    std::uniform_real_distribution<double> distance(2.5, 9.0);
    std::normal_distribution<double> normal;
    for (int k = 0; k < 50; ++k) {
        Vec3d u{normal(random), normal(random), normal(random)};
        vec3dNormalize(u);
        const double r = distance(random);
        s.atomManager.createAtom(kOxygen, {r * u.x, r * u.y, r * u.z}, "", AtomKind::SceneAtom);
    }
    sortPoolsIfRequested(s);
    VisibleSolidAngle vsa;
    vsa.atom = atom.entity;
    vsa.gridSize = 15;
    vsa.maxDistance = 10.0f;
    for (auto _ : state) {
        vsa.computeVisibleSolidAngle(s);
        benchmark::DoNotOptimize(vsa.visiblePercent);
    }
    state.counters["unblocked"] = static_cast<double>(vsa.unblockedRays.size());
    state.counters["clusters"] = static_cast<double>(vsa.clusterCount);
}
BENCHMARK(BM_VisibleSolidAngleLargestGrid)->Unit(benchmark::kMillisecond);

} // namespace
