// The peer of UnitCellImportBench: gemmi's own C++ library reading a CIF from memory into its
// small-molecule structure and expanding the sites to the unit cell (get_all_unit_cell_sites),
// the same files in the same run. Built only when gemmi's headers are found; gemmi throws, so
// this file alone is compiled with exceptions and catches everything it calls.
#include <benchmark/benchmark.h>

#define USE_STD_SNPRINTF 1   // gemmi's bundled sprintf needs an implementation file
#include <gemmi/cif.hpp>
#include <gemmi/smcif.hpp>

#include <exception>
#include <string>

#include "../io/DataFile.h"   // readTestDataFile
#include "../io/GridCif.h"    // gridCif

namespace {

void gemmiReadAndExpand(benchmark::State& state, const std::string& text, const char* file)
{
    std::size_t atoms = 0;
    for (auto _ : state) {
        try {
            gemmi::cif::Document doc = gemmi::cif::read_memory(text.data(), text.size(), file);
            const gemmi::SmallStructure small = gemmi::make_small_structure_from_block(doc.sole_block());
            const std::vector<gemmi::SmallStructure::Site> all = small.get_all_unit_cell_sites();
            atoms = all.size();
            benchmark::DoNotOptimize(all.data());
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["atoms"] = static_cast<double>(atoms);
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

void BM_GemmiReadAndExpand(benchmark::State& state, const char* file)
{
    gemmiReadAndExpand(state, readTestDataFile(std::string("cif/") + file), file);
}

void BM_GemmiReadAndExpandGrid(benchmark::State& state)
{
    gemmiReadAndExpand(state, gridCif(22, 1.5), "grid.cif");
}
BENCHMARK(BM_GemmiReadAndExpandGrid)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GemmiReadAndExpand, AlCuTa, "2104374_AlCuTa_F-43m.cif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_GemmiReadAndExpand, biachellaite, "9014915_biachellaite_P3.cif")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
