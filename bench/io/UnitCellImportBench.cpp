// Reading a real CIF from memory and expanding its asymmetric unit to the unit cell with all that
// the expansion adds (periodic connectivity, molecules, hybridization), as the import does before
// the first display; bench/peer/GemmiCifBench.cpp measures gemmi on the same files in the same
// run. The files are the test fixtures tests/data/cif/.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "DataFile.h"   // readTestDataFile
#include "GridCif.h"    // gridCif

#include "chemistry/BondDetermination.h"   // setBondSearchHardwareThreads
#include "scene/PoolResortCommands.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "io/import/cif/CifReader.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

// The text read into a structure and, when `expand`, its unit cell built; the unit-cell atoms.
void readAndExpandText(benchmark::State& state, const std::string& text, const char* file, bool expand)
{
    std::size_t atoms = 0;
    for (auto _ : state) {
        StructureList list;
        CifReader reader;
        std::istringstream in(text);
        ImportResult result = reader.read(in, list, file, {});
        if (!result.present() || result.structures().empty()) {
            state.SkipWithError("the file was not read");
            break;
        }
        Structure& s = *result.structures()[0];
        if (expand)
            (void)expandAsymmetricUnit(s);
        sortPoolsIfRequested(s);
        atoms = s.entityLists.copyOf(expand ? &EntityLists::allUnitCellAtoms : &EntityLists::allAsymmetricUnitAtoms).size();
        benchmark::DoNotOptimize(atoms);
    }
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

void readAndExpand(benchmark::State& state, const char* file, bool expand)
{
    readAndExpandText(state, readTestDataFile(std::string("cif/") + file), file, expand);
}

// On 1 and on 8 threads for the parallel parts (connectivity, hybridization).
void BM_ReadAndExpand(benchmark::State& state, const char* file)
{
    setBondSearchHardwareThreads(static_cast<unsigned>(state.range(0)));
    readAndExpand(state, file, true);
    setBondSearchHardwareThreads(0);
}
BENCHMARK_CAPTURE(BM_ReadAndExpand, AlCuTa, "2104374_AlCuTa_F-43m.cif")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadAndExpand, biachellaite, "9014915_biachellaite_P3.cif")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A small molecular crystal (paracetamol, P 21/c, 104 unit-cell atoms): parallel sections of a
// few hundred microseconds each, where starting threads would cost more than the work; on 1, 8
// and 15 threads.
BENCHMARK_CAPTURE(BM_ReadAndExpand, paracetamol, "paracetamol.cif")
    ->Arg(1)
    ->Arg(8)
    ->Arg(15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 10,648 sites in P 1 (a 22³ grid of carbon at 1.5 Å): the expansion adds nothing but every site's
// own connectivity and hybridization, which is what a large model or a snapshot costs.
void BM_ReadAndExpandGrid(benchmark::State& state)
{
    setBondSearchHardwareThreads(static_cast<unsigned>(state.range(0)));
    readAndExpandText(state, gridCif(22, 1.5), "grid.cif", true);
    setBondSearchHardwareThreads(0);
}
BENCHMARK(BM_ReadAndExpandGrid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading alone, the part of the above before the expansion.
void BM_Read(benchmark::State& state, const char* file)
{
    readAndExpand(state, file, false);
}
BENCHMARK_CAPTURE(BM_Read, AlCuTa, "2104374_AlCuTa_F-43m.cif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Read, biachellaite, "9014915_biachellaite_P3.cif")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
