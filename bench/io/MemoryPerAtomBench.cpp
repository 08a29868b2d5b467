// Resident memory per atom of an opened structure, headless: an MgO grid of n atoms (2.105 Å,
// six bonds per atom) written as XYZ and opened through importFile with every post-import step,
// as the program opens it, then its first undo step (a whole-structure snapshot). The counters
// give the growth of the resident set per atom after each stage, and the peak of the whole run;
// the time is the whole open. The program adds its frame data and GPU buffers to this (on the
// software GPU those live in host memory too).
#include <benchmark/benchmark.h>

#include <unistd.h>   // getpid

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "io/document/DocumentReaders.h"        // registerDocumentReaders
#include "ProcessMemory.h"                      // statusBytes
#include "io/import/driver/FileImporter.h"      // FileImporter, createFileImporter
#include "io/import/driver/ImportDriver.h"      // importFile
#include "scene/Structure.h"                    // Structure
#include "scene/StructureList.h"                // StructureList
#include "history/UndoHistory.h"          // UndoHistory, SnapshotKind

namespace {

using benchio::resetPeak;
using benchio::statusBytes;

std::filesystem::path writeGrid(std::size_t atoms)
{
    const auto side = static_cast<std::size_t>(std::llround(std::cbrt(static_cast<double>(atoms))));
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorvin-memory-" + std::to_string(getpid()) + ".xyz");
    std::ofstream out(file);
    out << side * side * side << "\nMgO grid\n";
    for (std::size_t x = 0; x < side; ++x)
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t z = 0; z < side; ++z)
                out << ((x + y + z) % 2 == 0 ? "Mg " : "O ") << x * 2.105 << ' ' << y * 2.105 << ' ' << z * 2.105 << '\n';
    return file;
}

void BM_MemoryPerAtom(benchmark::State& state)
{
    registerDocumentReaders();
    const std::filesystem::path file = writeGrid(static_cast<std::size_t>(state.range(0)));
    const double atoms = std::pow(std::llround(std::cbrt(static_cast<double>(state.range(0)))), 3);
    double opened = 0, snapshot = 0, peak = 0;
    for (auto _ : state) {
        FileImporter importer;
        createFileImporter(importer, false);
        auto list = std::make_unique<StructureList>();
        resetPeak();
        const double before = statusBytes("VmRSS");
        const ImportOutcome outcome = importFile(importer, *list, file.string(), {}, kFormatDetect, ImportKind::Structure);
        if (outcome.failure != ImportFailure::None || outcome.structures.empty()) {
            state.SkipWithError("the grid was not opened");
            break;
        }
        const double afterOpen = statusBytes("VmRSS");
        const std::shared_ptr<Structure> structure = outcome.structures[0].lock();
        if (structure == nullptr) {
            state.SkipWithError("the structure is gone");
            break;
        }
        structure->undoHistory->recordUndoStep(SnapshotKind::WholeStructure, true, true);
        const double afterSnapshot = statusBytes("VmRSS");
        peak = (statusBytes("VmHWM") - before) / atoms;
        opened = (afterOpen - before) / atoms;
        snapshot = (afterSnapshot - afterOpen) / atoms;
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
    state.counters["atoms"] = atoms;
    state.counters["opened_B_per_atom"] = opened;
    state.counters["undo_B_per_atom"] = snapshot;
    state.counters["peak_B_per_atom"] = peak;
}
BENCHMARK(BM_MemoryPerAtom)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
