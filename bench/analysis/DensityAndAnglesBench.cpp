// The promolecule density of a 5,000-atom cell on a 0.1 Å grid (run under `taskset` to compare one
// core with eight: the grid splits its planes over the hardware threads it sees), and the
// bond-angle list of 20,000 bonds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "analysis/BondAngleList.h"
#include "analysis/ElectronDensityCommand.h"
#include "chemistry/BondManager.h"
#include "kernel/crystal/CellParameters.h"
#include "kernel/crystal/SpaceGroupData.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/contexts/UnitCellContext.h"

namespace {

// A cubic P 1 cell of edge a (Å).
void setCubicCell(Structure& s, double a)
{
    constexpr double kRightAngle = 3.14159265358979323846 / 2.0;
    std::unique_lock hold(s.lock);
    Scene::UnitCellContext& cell = *getUnitCellContext(s);
    setSpaceGroup(cell.spaceGroupData, 1);
    cell.cellParameters.a = cell.cellParameters.b = cell.cellParameters.c = a;
    cell.cellParameters.alpha = cell.cellParameters.beta = cell.cellParameters.gamma = kRightAngle;
    computeCellMatrices(cell.cellParameters, cell.cellMatrices);
    cellVolumeWithUncertainty(cell.cellParameters, cell.cellVolume);
}

// 5,000 carbon and oxygen unit-cell atoms at random places of a 37 Å cell (0.1 atoms per Å³, an
// ordinary organic density), each its own site.
void BM_PromoleculeDensity5000(benchmark::State& state)
{
    StructureList list;
    const std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::None).lock();
    const double a = 37.0;
    setCubicCell(*s, a);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 5000; ++i) {
        const std::array<double, 3> f{unit(random), unit(random), unit(random)};
        AtomEntity atom = s->atomManager.createAtom(i % 4 == 0 ? 8 : 6, f, "X", AtomKind::UnitCellAtom);
        std::unique_lock hold(s->lock);
        atom.setCoordinate({a * f[0], a * f[1], a * f[2]});
        atom.setFractionalCoordinate(f);
        atom.setSiteId(atom.getAtomId());
    }
    sortPoolsIfRequested(*s);
    ElectronDensityCommand command;
    command.resolution = 0.1f;
    command.cutoff = 3.0f;
    for (auto _ : state) {
        const GridResult result = computePromoleculeDensity(command, *s);
        if (result != GridResult::Created)
            state.SkipWithError("no density");
    }
    state.counters["points"] = 371.0 * 371.0 * 371.0;
}
BENCHMARK(BM_PromoleculeDensity5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A zig-zag of 20,001 atoms joined by 20,000 bonds, so
// every inner atom gives one angle.
void BM_BondAngleList20000(benchmark::State& state)
{
    StructureList list;
    const std::shared_ptr<Structure> s = list.addNewStructure(StructureCreationFlags::None).lock();
    std::vector<entt::entity> atoms;
    for (int i = 0; i <= 20000; ++i) {
        std::string label = "C";  // appended: "C" + std::to_string(…) makes GCC 12 at -O3 warn
        label += std::to_string(i + 1);
        atoms.push_back(s->atomManager.createAtom(6, {1.25 * i, (i % 2) * 0.9, 0.0}, label, AtomKind::SceneAtom).entity);
    }
    for (int i = 0; i < 20000; ++i)
        if (!s->bondManager->createBond(atoms[i], atoms[i + 1], 1, BondCreationMode::Raw).isValid())
            state.SkipWithError("no bond");
    sortPoolsIfRequested(*s);
    for (auto _ : state) {
        s->bondAngleJob.markDirty();
        updateBondAngleList(s->bondAngleJob);
        benchmark::DoNotOptimize(s->bondAngleJob.rows.data());
    }
    state.counters["rows"] = static_cast<double>(s->bondAngleJob.rows.size());
}
BENCHMARK(BM_BondAngleList20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
