// Speed of the import hot path of a crystal: expanding the asymmetric unit of a real structure
// (COD 1004001, C 2/c, 188 sites, 1504 atoms in the cell) and filling a 10 × 10 × 10 block of
// cells with scene atoms (about 1.5 million atoms); growing one shell around a filled block and
// the deletion bookkeeping of one site in it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "crystal/FillCellRangeCommand.h"
#include "chemistry/GrowStructureCommand.h"
#include "scene/RenumberAtomIdsCommand.h"
#include "scene/PoolResortCommands.h"
#include "crystal/UnitCellExpansion.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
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
    const ImportOutcome outcome = importFile(importer, list, fixturePath(), {}, kFormatDetect, ImportKind::Structure);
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

// Times run(structure) once per iteration on a fresh import of the fixture with the cells
// 0 … prefill filled beforehand (none for 0); setup and teardown are not timed. Answers the number
// of scene atoms the last run created.
template<typename Run>
std::size_t timeOnFreshStructure(benchmark::State& state, float prefill, Run run)
{
    std::size_t created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<StructureList>();
        std::shared_ptr<Structure> structure = importFixture(*list);
        if (!structure) {
            state.SkipWithError("fixture not readable");
            return 0;
        }
        if (prefill > 0.0f) {
            FillCellRangeCommand fill;
            for (int axis = 0; axis < 3; ++axis)
                fill.rangeMax[axis] = prefill;
            (void)fill.execute(*structure);
        }
        const std::size_t before = structure->entityLists.copyOf(&EntityLists::allAtoms).size();
        state.ResumeTiming();
        run(*structure);
        state.PauseTiming();
        const std::size_t after = structure->entityLists.copyOf(&EntityLists::allAtoms).size();
        created = after > before ? after - before : 0;
        structure.reset();
        list.reset();
        state.ResumeTiming();
    }
    return created;
}

void BM_FillCellRange(benchmark::State& state)
{
    const float cells = static_cast<float>(state.range(0));
    const std::size_t created = timeOnFreshStructure(state, 0.0f, [&](Structure& structure) {
        FillCellRangeCommand fill;
        for (int axis = 0; axis < 3; ++axis) {
            fill.rangeMin[axis] = 0.0f;
            fill.rangeMax[axis] = cells;
        }
        benchmark::DoNotOptimize(fill.execute(structure));
    });
    state.counters["atoms"] = static_cast<double>(created);
    state.counters["ns/atom"] = benchmark::Counter(static_cast<double>(created),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillCellRange)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

// One shell grown from every visible atom of a filled block.
void BM_GrowStructureOneShell(benchmark::State& state)
{
    const std::size_t created = timeOnFreshStructure(state, static_cast<float>(state.range(0)), [](Structure& s) {
        GrowStructureCommand grow;
        benchmark::DoNotOptimize(grow.execute(s));
    });
    state.counters["atoms"] = static_cast<double>(created);
}
BENCHMARK(BM_GrowStructureOneShell)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

// One asymmetric-unit atom of a filled block deleted: its site widened, ids renumbered, purged.
void BM_DeleteOneSiteAndRenumber(benchmark::State& state)
{
    timeOnFreshStructure(state, static_cast<float>(state.range(0)), [](Structure& s) {
        const EntityLists::List sites = s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
        if (sites.empty())
            return;
        (void)s.deletion.deleteEntityLocked(sites[sites.size() / 2]);
        RenumberAtomIdsCommand renumber;
        benchmark::DoNotOptimize(renumber.execute(s));
    });
}
BENCHMARK(BM_DeleteOneSiteAndRenumber)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
