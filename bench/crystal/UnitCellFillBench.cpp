// Speed of the import hot path of a crystal: expanding the asymmetric unit of a real structure
// (COD 1004001, C 2/c, 188 sites, 1504 atoms in the cell) and filling a 10 × 10 × 10 block of
// cells with scene atoms (about 1.5 million atoms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "crystal/FillCellRangeCommand.h"
#include "crystal/PoolResortCommands.h"
#include "crystal/UnitCellExpansion.h"
#include "io/import/FileImporter.h"
#include "io/import/ImportDriver.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

std::string fixturePath()
{
    std::string path = __FILE__;
    path.resize(path.rfind("/bench/"));
    return path + "/tests/data/cif/1004001_C2c_disorder.cif";
}

std::shared_ptr<Structure> importFixture(StructureList& list)
{
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome = importFile(importer, list, fixturePath(), {}, 0, 0);
    if (outcome.failure != ImportFailure::None || outcome.structures.empty())
        return nullptr;
    return outcome.structures[0].lock();
}

void BM_ExpandAsymmetricUnit(benchmark::State& state)
{
    StructureList list;
    std::shared_ptr<Structure> structure = importFixture(list);
    if (!structure) {
        state.SkipWithError("fixture not readable");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(expandAsymmetricUnit(*structure));
    state.counters["cellAtoms"] =
        static_cast<double>(structure->entityLists.copyOf(&EntityLists::allUnitCellAtoms).size());
}
BENCHMARK(BM_ExpandAsymmetricUnit)->Unit(benchmark::kMillisecond);

void BM_FillCellRange(benchmark::State& state)
{
    const float cells = static_cast<float>(state.range(0));
    std::size_t created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<StructureList>();
        std::shared_ptr<Structure> structure = importFixture(*list);
        if (!structure) {
            state.SkipWithError("fixture not readable");
            return;
        }
        const std::size_t before = structure->entityLists.copyOf(&EntityLists::allAtoms).size();
        FillCellRangeCommand fill;
        for (int axis = 0; axis < 3; ++axis) {
            fill.rangeMin[axis] = 0.0f;
            fill.rangeMax[axis] = cells;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(fill.execute(*structure));
        state.PauseTiming();
        created = structure->entityLists.copyOf(&EntityLists::allAtoms).size() - before;
        structure.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["atoms"] = static_cast<double>(created);
    state.counters["ns/atom"] = benchmark::Counter(static_cast<double>(created),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillCellRange)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
