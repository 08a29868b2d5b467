// CIF import speed: raw scanning throughput, a full import of a typical 50-site crystal, of a
// 1 MB file and of a file with 10,000 atoms in the asymmetric unit. The files are generated, so
// the benchmarks need no data directory.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "analysis/UnitCellAxesCommand.h"
#include "io/import/cif/CifReader.h"
#include "io/import/cif/CifScanner.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "io/import/driver/PostImportSteps.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

namespace {

// A block in P 21/c with `sites` general positions, metadata and an anisotropic loop, as refinement
// programs write them; `textKilobytes` of embedded refinement text make files larger.
std::string makeCif(int sites, const char* spaceGroup, int itNumber, std::size_t textKilobytes)
{
    // A fixed seed makes the text depend on the arguments alone, so repeated runs measure the same
    // file.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    // The cell values agree with each other: a·b·c·sin β = 12.3456 × 9.8765 × 15.4321 × sin
    // 101.234° ≈ 1845.6, the volume given. Change them together. Digits in parentheses are the
    // standard uncertainty of the last places.
    std::string cif = "data_bench\n_audit_creation_method 'generated for the benchmark'\n"
                      "_chemical_formula_sum 'C20 H24 N4 O2'\n_chemical_formula_weight 352.43\n"
                      "_cell_length_a 12.3456(7)\n_cell_length_b 9.8765(5)\n_cell_length_c 15.4321(9)\n"
                      "_cell_angle_alpha 90\n_cell_angle_beta 101.234(3)\n_cell_angle_gamma 90\n"
                      "_cell_volume 1845.6(2)\n";
    cif += fmt::format("_symmetry_space_group_name_H-M '{:s}'\n_space_group_IT_number {:d}\n", spaceGroup, itNumber);
    for (int i = 0; i < 40; ++i)
        cif += fmt::format("_refine_ls_extra_{:d} {:.4f}\n", i, coordinate(rng));
    cif += "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n'x, -y+1/2, z+1/2'\n";
    // Zero leaves the text field out altogether.
    if (textKilobytes > 0) {
        // A semicolon in the first column opens a CIF text field and the next one in that column
        // closes it, so no line in between may begin with one.
        cif += "_shelx_res_file\n;\n";
        // Each line is 65 bytes with its line end, so 16 of them make 1040 bytes, about one
        // kilobyte. For 512 that is 8,192 lines and 532,480 bytes.
        for (std::size_t i = 0; i < textKilobytes * 16; ++i)
            cif += fmt::format("AFIX 43 {:6d}  0.123456  0.654321  0.111111  11.00000  -1.20000\n", i);
        cif += ";\n";
    }
    cif += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n";
    // The element cycles with the index while the number keeps rising, so the labels are unique:
    // C1, N2, O3, H4, C5.
    static const char* const kElements[] = {"C", "N", "O", "H"};
    for (int i = 0; i < sites; ++i) {
        const char* e = kElements[i % 4];
        // The digit after 0.0 runs from 1 to 8 and must stay a single digit. Index 9, for example,
        // gives label N10 and the value 0.02(1).
        cif += fmt::format("{:s}{:d} {:s} {:.5f}(3) {:.5f}(3) {:.5f}(2) 0.0{:d}(1) Uani 1\n", e, i + 1, e,
            coordinate(rng), coordinate(rng), coordinate(rng), 1 + i % 8);
    }
    cif += "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
           "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
    // Labels are built by the same formula as in the atom loop, because a tensor row finds its
    // atom by label; change both together.
    for (int i = 0; i < sites; ++i)
        cif += fmt::format("{:s}{:d} 0.021(1) 0.025(1) 0.019(1) 0.001(1) 0.004(1) -0.002(1)\n", kElements[i % 4], i + 1);
    return cif;
}

// A scan handler that accepts everything and keeps nothing: the syntax alone.
class NullHandler final : public CifScanHandler
{
public:
    bool openBlock() override { return true; }
    void nameBlock(std::string_view) override {}
    std::string currentBlockName() const override { return {}; }
    bool buildBlock(CifDataBlock&) override { return true; }
    void dropCurrentBlock() override {}
    void dropAllBlocks() override {}
    void dropNonPeriodicBlocks() override {}
    bool hasBlocks() const override { return true; }
    // Using the pointer keeps the scanned value from being optimized away, though nothing is
    // stored.
    void storeMetadata(std::string_view, std::string_view value) override { benchmark::DoNotOptimize(value.data()); }
    bool applyBlockTag(std::string_view, std::string_view, CifDataBlock&) override { return true; }
    bool readLoop(CifLoopKind, CifDataBlock&, const CifLoop& loop) override
    {
        // Likewise for the loop: its values count as used, so collecting them stays in the
        // measured time.
        benchmark::DoNotOptimize(loop.values.size());
        return true;
    }
    void addError(std::string) override {}
    void addWarning(std::string) override {}
};

void BM_CifScan(benchmark::State& state)
{
    // Built before the loop, so generating the text is not timed.
    const std::string text = makeCif(2000, "P 1 21/c 1", 14, 512);
    for (auto _ : state) {
        NullHandler handler;
        benchmark::DoNotOptimize(scanCif(text, handler));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CifScan)->Unit(benchmark::kMillisecond);

void BM_CifReaderParse(benchmark::State& state)
{
    const std::string text = makeCif(static_cast<int>(state.range(0)), "P 1 21/c 1", 14, 0);
    for (auto _ : state) {
        // List, reader and stream are new in each iteration. The stream copies the text, so that
        // copy is timed, but no disk access is.
        StructureList list;
        CifReader reader;
        std::istringstream in(text);
        ImportResult result = reader.read(in, list, "bench.cif", {});
        benchmark::DoNotOptimize(result.present());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// From 50 to 10,000 sites is a factor of 200, which shows how parsing scales with the atom count.
BENCHMARK(BM_CifReaderParse)->Arg(50)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole import as the program runs it, with the unit-cell objects step it registers at start-up.
void registerUnitCellObjectsStep()
{
    // The stored callback makes a new command from the view defaults of the import and runs it on
    // the imported structure.
    setUnitCellObjectsStep([](Structure& structure, const ImportViewDefaults& defaults) {
        UnitCellAxesCommand(defaults).execute(structure);
    });
}

void runImport(benchmark::State& state, const std::string& text, const char* name)
{
    // Must come before the first import, or the measured runs would go without this step.
    registerUnitCellObjectsStep();
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before importFile opens it. Binary mode keeps the line ends, so the size on disk equals
    // the file_bytes counter.
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        // A new list per iteration keeps structures of earlier imports from piling up; its
        // destruction is timed too.
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome = importFile(importer, list, path, {}, kFormatDetect, ImportKind::Structure);
        if (outcome.failure != ImportFailure::None)
            state.SkipWithError(outcome.errorsReport.c_str());
        benchmark::DoNotOptimize(outcome.structures.size());
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
    // The loop has no early return, so this is also reached after a failed import.
    std::filesystem::remove(path);
}

// A typical small-molecule crystal: 50 sites in P 21/c.
void BM_ImportTypical50(benchmark::State& state)
{
    // The text is generated while the arguments are evaluated, before any timing starts.
    runImport(state, makeCif(50, "P 1 21/c 1", 14, 0), "bench-typical.cif");
}
BENCHMARK(BM_ImportTypical50)->Unit(benchmark::kMillisecond);

// About 1 MB: 3,000 sites with their tensors and a large embedded refinement file.
void BM_ImportOneMegabyte(benchmark::State& state)
{
    // 680 gives 10,880 text lines or 707,200 bytes; the two rows per site, about 117 bytes
    // together, add some 350,000 for 3,000 sites.
    runImport(state, makeCif(3000, "P 1 21/c 1", 14, 680), "bench-1mb.cif");
}
BENCHMARK(BM_ImportOneMegabyte)->Unit(benchmark::kMillisecond);

// 10,000 atoms in the asymmetric unit (P 1).
void BM_ImportTenThousandSites(benchmark::State& state)
{
    // Without the text field nearly all of the roughly 1.2 MB is atom rows, so this shows the cost
    // per site where the one-megabyte file is mostly text.
    runImport(state, makeCif(10000, "P 1", 1, 0), "bench-10k.cif");
}
BENCHMARK(BM_ImportTenThousandSites)->Unit(benchmark::kMillisecond);

}  // namespace
