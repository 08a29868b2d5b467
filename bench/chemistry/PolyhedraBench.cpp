// Coordination polyhedra of every metal centre ("Add Polyhedra to Metal Centers") in a filled
// rock-salt MgO supercell: every Mg inside gets an octahedron of six bonded O. Without a cell, and
// with the supercell as a P 1 unit cell whose unit-cell atoms and periodic table stand beside the
// scene atoms (then the centres at the faces, missing neighbours, are skipped; at 110,592 atoms
// the cell passes the periodic table's atom limit and has no table, so nothing is skipped).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "chemistry/BondDetermination.h"
#include "chemistry/CreatePolyhedraCommand.h"
#include "chemistry/PeriodicConnectivity.h"
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "scene/EntityLists.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/BondDeterminationSettings.h"

namespace {

constexpr double kMgO = 4.212;
constexpr double kSites[8][4] = {{12, 0, 0, 0},  {12, 0.5, 0.5, 0}, {12, 0.5, 0, 0.5}, {12, 0, 0.5, 0.5},
                                 {8, 0.5, 0, 0}, {8, 0, 0.5, 0},    {8, 0, 0, 0.5},    {8, 0.5, 0.5, 0.5}};

// The n×n×n supercell (n the smallest with at least `atoms` atoms) as bonded scene atoms; with
// `periodic`, also as the unit-cell atoms of a P 1 cell of edge n·a with their periodic table.
void fillMgO(Structure& s, std::int64_t atoms, bool periodic)
{
    const int n = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms) / 8.0)));
    if (periodic) {
        std::unique_lock hold(s.lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(s);
        setSpaceGroup(cell.spaceGroupData, 1);
        cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = n * kMgO;
        computeCellMatrices(cell.cellParameters, cell.cellMatrices);
    }
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                for (const auto& site : kSites) {
                    const auto element = static_cast<std::uint8_t>(site[0]);
                    const std::array<double, 3> p{(i + site[1]) * kMgO, (j + site[2]) * kMgO, (k + site[3]) * kMgO};
                    AtomEntity atom = s.atomManager.createAtom(element, p, "", AtomKind::SceneAtom);
                    ids.push_back(entt::to_integral(atom.entity));
                    if (periodic) {
                        AtomEntity cellAtom = s.atomManager.cloneAtom(atom.entity, AtomKind::UnitCellAtom);
                        std::unique_lock hold(s.lock);
                        cellAtom.setFractionalCoordinate({p[0] / (n * kMgO), p[1] / (n * kMgO), p[2] / (n * kMgO)});
                    }
                }
    sortPoolsIfRequested(s);
    const Scene::BondDeterminationSettings settings;
    determineBonds(s, ids, settings, ExistingBonds::Keep, PeriodicTables::Keep);
    if (periodic)
        buildPeriodicConnectivity(s.periodicConnectivity, settings);
    sortPoolsIfRequested(s);
}

void BM_PolyhedraOfMetalCentres(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    const bool periodic = state.range(1) != 0;
    std::size_t polyhedra = 0;
    std::size_t atoms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<StructureList>();
        Structure& s = *list->addNewStructure(StructureCreationFlags::NoDefaults).lock();
        fillMgO(s, count, periodic);
        atoms = s.entityLists.copyOf(&EntityLists::visibleAtoms).size();
        state.ResumeTiming();
        CreatePolyhedraCommand command(PolyhedraCenterMode::MetalCenters, entt::null);
        benchmark::DoNotOptimize(command.execute(s));
        state.PauseTiming();
        polyhedra = s.entityLists.copyOf(&EntityLists::allPolyhedra).size();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["polyhedra"] = static_cast<double>(polyhedra);
}
BENCHMARK(BM_PolyhedraOfMetalCentres)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Args({97000, 1})   // 97,336 atoms: the largest cell that still gets its periodic table
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
