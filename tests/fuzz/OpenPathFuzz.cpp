// Fuzz target of the whole open path: the file goes through importFile with format detection and
// every post-import step (asymmetric unit, unit-cell expansion, periodic connectivity, molecules,
// hybridization, bonds, names), as opening it in the program does. The first byte picks the file
// name, and with it the extension or name the detection sees; the rest is the file. Run it with
// a time and memory limit per input, for example -timeout=20 -rss_limit_mb=2048, so that work or
// memory growing without bound on a small file is reported like a crash.
#include <unistd.h>   // getpid

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/UnitCellAxesCommand.h"        // UnitCellAxesCommand
#include "io/document/DocumentReaders.h"         // registerDocumentReaders
#include "io/import/driver/FileImporter.h"       // FileImporter, createFileImporter
#include "io/import/driver/ImportDriver.h"       // importFile
#include "io/import/driver/PostImportSteps.h"    // setUnitCellObjectsStep
#include "scene/StructureList.h"                 // StructureList

namespace {

// The names the detection tells apart: one per reader's extension, VASP's own names, none.
constexpr const char* kNames[] = {"in.cif", "in.res", "in.ins", "in.xyz", "coord", "in.cel", "in.coo",
    "in.cube", "in.plt", "in.3d", "in.df", "in.dsf", "POSCAR", "CHGCAR", "in.qvn", "in.jqvn", "in.png", "noext"};

std::filesystem::path gDirectory;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    registerDocumentReaders();
    setUnitCellObjectsStep([](Structure& structure, const ImportViewDefaults& defaults) {
        [[maybe_unused]] const bool made = UnitCellAxesCommand(defaults).execute(structure);
    });
    gDirectory = std::filesystem::temp_directory_path() / ("quorvin-open-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(gDirectory);
    // Fork mode starts a process per job: each takes its directory with it.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gDirectory, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::filesystem::path file = gDirectory / kNames[data[0] % std::size(kNames)];
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    FileImporter importer;
    createFileImporter(importer, false);
    StructureList list;
    [[maybe_unused]] const ImportOutcome outcome =
        importFile(importer, list, file.string(), {}, kFormatDetect, ImportKind::Structure);
    return 0;
}
