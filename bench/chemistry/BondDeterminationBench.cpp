// Bond determination of filled supercells of rock-salt MgO (a = 4.212 Å, every Mg with six O at
// 2.106 Å, all dative) on 1 and 8 threads, and the periodic connectivity table with molecule
// detection of an MgO supercell taken as the unit cell.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "chemistry/BondDetermination.h"
#include "chemistry/MoleculeList.h"
#include "chemistry/PeriodicConnectivity.h"
#include "kernel/crystal/CellParameters.h"
#include "scene/PoolResortCommands.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "settings/BondDeterminationSettings.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

namespace {

// Times three stages of bonding work on one rock-salt lattice, sized by atom count: full bond
// determination on a structure, the candidate search alone on plain arrays, and the periodic table
// plus molecule detection on unit-cell atoms. Each benchmark walks an n×n×n block of cells, x
// outermost, and stops at the requested count, so a count below the block's capacity leaves sites
// at the high-x end empty. Building the input is kept out of the measured time. The first two take
// a thread count as second argument and set it back to 0 before returning.
constexpr double kMgO = 4.212;

// Fractional positions inside one MgO cell: Mg on the fcc sites, O shifted by a/2 along x.
constexpr double kSites[8][4] = {{12, 0, 0, 0},     {12, 0.5, 0.5, 0},   {12, 0.5, 0, 0.5}, {12, 0, 0.5, 0.5},
                                 {8, 0.5, 0, 0},    {8, 0, 0.5, 0},      {8, 0, 0, 0.5},    {8, 0.5, 0.5, 0.5}};

// The smallest n×n×n supercell with at least the given atom count.
int cellsPerEdge(std::int64_t atoms)
{
    // With eight atoms per cell, 10,000 atoms need the cube root of 1,250, about 10.8, so 11 cells
    // per edge. That block has 10,648 sites, so callers must stop at the count themselves.
    return static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms) / 8.0)));
}

Structure& addStructure(StructureList& list)
{
    // The shared pointer from lock() is gone after this statement, so the reference holds only
    // while the list keeps the structure; the list must outlive its use.
    return *list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
}

std::vector<std::uint32_t> fillSceneAtoms(Structure& s, std::int64_t count)
{
    const int n = cellsPerEdge(count);
    std::vector<std::uint32_t> ids;
    ids.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                for (const auto& site : kSites) {
                    // Leaves all four loops at once. For 10,000 atoms, each x layer of 11×11 cells
                    // holds 968, so ten layers are full and the last gets 320.
                    if (static_cast<std::int64_t>(ids.size()) == count)
                        return ids;
                    const std::array<double, 3> p{(i + site[1]) * kMgO, (j + site[2]) * kMgO, (k + site[3]) * kMgO};
                    ids.push_back(entt::to_integral(
                        s.atomManager.createAtom(static_cast<std::uint8_t>(site[0]), p, "", AtomKind::SceneAtom).entity));
                }
    return ids;
}

void BM_DetermineBonds(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    setBondSearchHardwareThreads(static_cast<unsigned>(state.range(1)));
    EntityLists::setRebuildThreads(static_cast<unsigned>(state.range(1)));   // the closing list rebuild
    const Scene::BondDeterminationSettings settings;
    std::size_t bonds = 0;
    for (auto _ : state) {
        // Each pass gets a new structure, since ExistingBonds::Keep would otherwise meet the bonds
        // of the pass before. Filling and sorting run with the clock stopped.
        state.PauseTiming();
        auto list = std::make_unique<StructureList>();
        Structure& s = addStructure(*list);
        const std::vector<std::uint32_t> ids = fillSceneAtoms(s, count);
        sortPoolsIfRequested(s);
        state.ResumeTiming();
        benchmark::DoNotOptimize(determineBonds(s, ids, settings, ExistingBonds::Keep, PeriodicTables::Keep));
        state.PauseTiming();
        // The bonds must be counted before reset() destroys the structure; both happen off the
        // clock.
        bonds = s.entityLists.copyOf(&EntityLists::allBonds).size();
        list.reset();
        state.ResumeTiming();
    }
    // These settings outlast the function; left alone, a later benchmark could run with this one's
    // thread count.
    setBondSearchHardwareThreads(0);
    EntityLists::setRebuildThreads(0);
    state.counters["bonds"] = static_cast<double>(bonds);
    // The library multiplies the count by the iterations and divides by the elapsed time: 100,000
    // atoms in 0.5 s show as 200,000 atoms/s.
    state.counters["atoms/s"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
// Real time is needed because the default CPU time covers the calling thread and would miss work
// done on other threads.
BENCHMARK(BM_DetermineBonds)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The parallel search and merge alone (stages 1 and 2), without creating bond entities.
void BM_BondSearch(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    setBondSearchHardwareThreads(static_cast<unsigned>(state.range(1)));
    const int n = cellsPerEdge(count);
    std::vector<std::uint32_t> ids;
    std::vector<float> positions;
    std::vector<std::uint8_t> elements;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k)
                for (const auto& site : kSites) {
                    if (static_cast<std::int64_t>(ids.size()) == count)
                        continue;
                    // No entities exist here: the id is the atom's own index, 0 to count − 1,
                    // which ties the three arrays together.
                    ids.push_back(static_cast<std::uint32_t>(ids.size()));
                    // Four floats per atom, the last one 0, so atom m starts at positions[4 * m].
                    positions.insert(positions.end(), {static_cast<float>((i + site[1]) * kMgO),
                                                       static_cast<float>((j + site[2]) * kMgO),
                                                       static_cast<float>((k + site[3]) * kMgO), 0.0f});
                    elements.push_back(static_cast<std::uint8_t>(site[0]));
                }
    const Scene::BondDeterminationSettings settings;
    std::size_t found = 0;
    for (auto _ : state)
        found = searchBondCandidates(ids, positions, elements, settings).size();
    setBondSearchHardwareThreads(0);
    state.counters["candidates"] = static_cast<double>(found);
}
BENCHMARK(BM_BondSearch)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PeriodicConnectivityAndMolecules(benchmark::State& state)
{
    const std::int64_t count = state.range(0);
    auto list = std::make_unique<StructureList>();
    Structure& s = addStructure(*list);
    const int n = cellsPerEdge(count);
    {
        // The braces release the lock before the atom loop, which locks the same mutex again.
        std::unique_lock hold(s.lock);
        Scene::UnitCellContext& cell = *getUnitCellContext(s);
        setSpaceGroup(cell.spaceGroupData, 1);
        // For 1,000 atoms n is 5 and the edge 21.06 Å.
        cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = n * kMgO;
        computeCellMatrices(cell.cellParameters, cell.cellMatrices);
    }
    std::int64_t made = 0;
    for (int i = 0; i < n && made < count; ++i)
        for (int j = 0; j < n && made < count; ++j)
            for (int k = 0; k < n && made < count; ++k)
                for (const auto& site : kSites) {
                    if (made == count)
                        break;
                    // Fractions of the whole supercell, not of one MgO cell: with n = 5, i = 2 and
                    // site x 0.5 this gives 0.5, which setCoordinate below receives as 10.53 Å.
                    const std::array<double, 3> f{(i + site[1]) / n, (j + site[2]) / n, (k + site[3]) / n};
                    AtomEntity atom =
                        s.atomManager.createAtom(static_cast<std::uint8_t>(site[0]), f, "", AtomKind::UnitCellAtom);
                    std::unique_lock hold(s.lock);
                    atom.setCoordinate({f[0] * n * kMgO, f[1] * n * kMgO, f[2] * n * kMgO});
                    ++made;
                }
    sortPoolsIfRequested(s);
    const Scene::BondDeterminationSettings settings;
    for (auto _ : state) {
        buildPeriodicConnectivity(s.periodicConnectivity, settings);
        s.moleculeList->detectMolecules();
    }
    state.counters["records"] = static_cast<double>(s.periodicConnectivity.records.size());
    state.counters["molecules"] = static_cast<double>(s.moleculeList->molecules.size());
}
// At 100,000 atoms n is 24 with 4,608 sites per x layer: 21 layers are full, the next holds 3,232
// and the last two are empty, so this cell has a gap along x.
BENCHMARK(BM_PeriodicConnectivityAndMolecules)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
