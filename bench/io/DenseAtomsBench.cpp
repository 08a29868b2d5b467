// Opening structures whose atoms are far closer than bond lengths, headless through importFile
// with every post-import step, as the program opens them: 2,000 atoms in a 1 Å P1 cell, and
// 100,000 atoms on a 0.3 Å grid. The bond search, the periodic tables and the molecules bound the
// partners per atom, so each finishes in seconds with memory proportional to its atoms; the
// counters give the bonds made, the atoms left without bonds and the peak resident growth.
#include <benchmark/benchmark.h>

#include <unistd.h>   // getpid

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "io/import/driver/FileImporter.h"      // FileImporter, createFileImporter
#include "io/import/driver/ImportDriver.h"      // importFile
#include "scene/PoolResortCommands.h"           // sortPoolsIfRequested
#include "scene/Structure.h"                    // Structure
#include "scene/StructureList.h"                // StructureList

namespace {

double statusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word.starts_with(key)) {
            double kilobytes = 0;
            in >> kilobytes;
            return kilobytes * 1024.0;
        }
    return 0.0;
}

std::filesystem::path writeDense(bool cell)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
        fmt::format("quorvin-dense-{:d}.{:s}", getpid(), cell ? "cif" : "xyz");
    std::ofstream out(file);
    if (cell) {
        out << "data_dense\n_cell_length_a 1\n_cell_length_b 1\n_cell_length_c 1\n_cell_angle_alpha 90\n"
               "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n"
               "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
        std::uint32_t seed = 12345;
        const auto fraction = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return 0.001 + 0.998 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
        };
        for (int k = 0; k < 2000; ++k)
            out << fmt::format("C{:d} C {:.5f} {:.5f} {:.5f}\n", k + 1, fraction(), fraction(), fraction());
    } else {
        out << "100000\nfine grid\n";
        for (int x = 0; x < 50; ++x)
            for (int y = 0; y < 50; ++y)
                for (int z = 0; z < 40; ++z)
                    out << fmt::format("C {:.1f} {:.1f} {:.1f}\n", 0.3 * x, 0.3 * y, 0.3 * z);
    }
    return file;
}

// Arg 0: the 1 Å cell; 1: the 0.3 Å grid.
void BM_OpenImplausiblyDenseAtoms(benchmark::State& state)
{
    const std::filesystem::path file = writeDense(state.range(0) == 0);
    double bonds = 0, atoms = 0, peak = 0;
    for (auto _ : state) {
        FileImporter importer;
        createFileImporter(importer, false);
        auto list = std::make_unique<StructureList>();
        std::ofstream("/proc/self/clear_refs") << "5";   // a new peak
        const double before = statusBytes("VmRSS");
        const ImportOutcome outcome = importFile(importer, *list, file.string(), {}, kFormatDetect, ImportKind::Structure);
        const std::shared_ptr<Structure> structure = outcome.structures.empty() ? nullptr : outcome.structures[0].lock();
        if (outcome.failure != ImportFailure::None || structure == nullptr) {
            state.SkipWithError("the file was not opened");
            break;
        }
        peak = statusBytes("VmHWM") - before;
        state.PauseTiming();
        sortPoolsIfRequested(*structure);
        bonds = static_cast<double>(structure->entityLists.copyOf(&EntityLists::allBonds).size());
        atoms = static_cast<double>(structure->entityLists.copyOf(&EntityLists::allAtoms).size());
        list.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
    state.counters["atoms"] = atoms;
    state.counters["bonds"] = bonds;
    state.counters["peak_MB"] = peak / 1048576.0;
}
BENCHMARK(BM_OpenImplausiblyDenseAtoms)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
