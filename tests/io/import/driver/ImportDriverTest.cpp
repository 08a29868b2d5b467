// The import driver: path checks, format choice, reports, active structure, the NaCl road.
#include "io/import/driver/ImportDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

#include "chemistry/MoleculeList.h"
#include "chemistry/PeriodicConnectivity.h"
#include "common/AddressSpaceLimit.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

namespace {

namespace fs = std::filesystem;

std::string tempPath(const std::string& name)
{
    return (fs::temp_directory_path() / name).string();
}

std::string writeFile(const std::string& name, const std::string& content)
{
    const std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string fixture(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ImportOutcome importPath(StructureList& list, const std::string& path, FormatId format = kFormatDetect,
    ImportKind kind = ImportKind::Structure)
{
    FileImporter importer;
    createFileImporter(importer, false);
    return importFile(importer, list, path, {}, format, kind);
}

const std::string kXyz = "3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n";
const std::string kCube = "title\ncomment\n1 0.0 0.0 0.0\n2 0.5 0.0 0.0\n2 0.0 0.5 0.0\n2 0.0 0.0 0.5\n"
                          "8 0.0 0.0 0.0 0.0\n0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n";

TEST(ImportDriver, PathFailures)
{
    StructureList list;
    fs::create_directories(tempPath("a-directory"));
    EXPECT_EQ(importPath(list, tempPath("a-directory")).failure, ImportFailure::Directory);
    EXPECT_EQ(importPath(list, tempPath("missing.cif")).failure, ImportFailure::NotFound);
    const std::string fifo = tempPath("a-fifo.cif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(importPath(list, fifo).failure, ImportFailure::NotRegularFile);
    const ImportOutcome empty = importPath(list, writeFile("empty.cif", ""), 7);
    EXPECT_EQ(empty.failure, ImportFailure::Empty);
    EXPECT_EQ(empty.format, 7);
    EXPECT_EQ(list.structureCount(), 0u);
}

// A file larger than the memory the process may still take is refused before it is read, with a
// reason the user understands, instead of ending the program in the failed allocation.
TEST(ImportDriver, AFileLargerThanTheMemoryIsRefused)
{
    const std::string path = writeFile("large.xyz", kXyz + std::string(std::size_t{48} << 20, ' '));
    StructureList list;
    ImportOutcome outcome;
    {
        const test_support::AddressSpaceLimit limit(std::uint64_t{64} << 20);
        ASSERT_TRUE(limit.active());
        outcome = importPath(list, path);
    }
    EXPECT_EQ(outcome.failure, ImportFailure::OutOfMemory);
    EXPECT_EQ(list.structureCount(), 0u);
    std::string message = "The file cannot be opened";
    EXPECT_EQ(appendImportFailureReason(message, outcome.failure),
              "The file cannot be opened because there is not enough memory to open it.");
    fs::remove(path);
}

// `frames` frames of a carbon grid of `atoms` atoms 1.5 Å apart (three bonds an atom).
std::string carbonGridFrames(int frames, int atoms)
{
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(atoms))));
    std::string text;
    for (int f = 0; f < frames; ++f) {
        text += fmt::format("{}\nframe {}\n", atoms, f + 1);
        for (int i = 0; i < atoms; ++i)
            text += fmt::format("C {:.1f} {:.1f} {:.1f}\n", 1.5 * (i % side), 1.5 * (i / side % side),
                                1.5 * (i / side / side));
    }
    return text;
}

// Each structure of an open is checked before it is made and again before its bonds, beside what
// the ones before it will still take (frame data, undo snapshot, view images): those that do not
// fit are refused, told once with their number, and the others open.
TEST(ImportDriver, StructuresThatDoNotFitAreRefusedWithOneMessageAndTheOthersOpen)
{
    struct Case {
        const char* what;
        int frames, atoms;
        std::uint64_t headroomMiB;
        std::size_t fewest, most;   // structures opened
    };
    const Case cases[] = {
        // 35 MB of view images each: a few dozen of 200 fit.
        {"many small frames", 200, 100, 1536, 10, 60},
        // Refused before its atoms are made.
        {"one frame too large to read", 1, 300000, 600, 0, 0},
        // Its atoms fit, its 300,000 bonds with their frame data do not.
        {"one frame whose bonds do not fit", 1, 100000, 800, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = writeFile("frames.xyz", carbonGridFrames(c.frames, c.atoms));
        StructureList list;
        ImportOutcome outcome;
        {
            const test_support::AddressSpaceLimit limit(c.headroomMiB << 20);
            ASSERT_TRUE(limit.active());
            outcome = importPath(list, path);
        }
        const std::size_t opened = outcome.structures.size();
        EXPECT_GE(opened, c.fewest) << c.what;
        EXPECT_LE(opened, c.most) << c.what;
        EXPECT_EQ(list.structureCount(), opened) << c.what;
        EXPECT_EQ(outcome.failure, opened == 0 ? ImportFailure::OutOfMemory : ImportFailure::None) << c.what;
        const std::size_t refused = static_cast<std::size_t>(c.frames) - opened;
        const std::string message =
            refused == 1 ? std::string("There is not enough memory for a structure of the file: it is not opened.")
                         : fmt::format("There is not enough memory for {} structures of the file: they are not opened.",
                                       refused);
        EXPECT_EQ(outcome.warningsReport, "Warning:\n- " + message + "\n") << c.what;
        fs::remove(path);
    }
}

TEST(ImportDriver, FormatChoice)
{
    {
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile("X.CIF", fixture("cif/NaCl.cif")));
        EXPECT_EQ(o.failure, ImportFailure::None);
        EXPECT_EQ(o.format, 7);
    }
    {
        // A named or detected format never falls back to trying the other readers.
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile("water.cif", kXyz));
        EXPECT_EQ(o.failure, ImportFailure::InvalidFormat);
        EXPECT_EQ(o.format, 7);
        EXPECT_EQ(o.errorsReport, "Error:\n- No structure(s) found. Missing 'data_' keyword.\n");
    }
    {
        // Every reader is tried for an unknown extension: the XYZ reader takes the water file.
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile("water.unknown", kXyz));
        EXPECT_EQ(o.failure, ImportFailure::None);
        EXPECT_EQ(o.format, 4);
    }
    {
        // No reader takes it; the failed readers' messages are cleared.
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile("noise.unknown", "no structure here\n"));
        EXPECT_EQ(o.failure, ImportFailure::UnknownFormat);
        EXPECT_EQ(o.format, 0);
        EXPECT_TRUE(o.errorsReport.empty());
        EXPECT_TRUE(o.warningsReport.empty());
    }
    {
        // ".cub" is not a default extension: the cube reader is found by trying.
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile("grid.cub", kCube));
        ASSERT_EQ(o.failure, ImportFailure::None) << o.errorsReport;
        EXPECT_EQ(o.format, 10);
        EXPECT_EQ(o.flags[30], 1);
        EXPECT_EQ(o.flags[19], 1);
        ASSERT_EQ(o.structures.size(), 1u);
        EXPECT_EQ(getSceneContext(*o.structures[0].lock()).name, "grid");
    }
    {
        // The volumetric list holds the cube reader too.
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile("grid.cube", kCube), kFormatDetect, ImportKind::Volumetric);
        EXPECT_EQ(o.failure, ImportFailure::None);
        EXPECT_EQ(o.format, 10);
    }
}

// A reader that answers a fixed number of messages, or structures with an active index.
class ScriptedReader final : public FormatReader
{
public:
    ScriptedReader(int errors, int structures, uint64_t active, int emptyStructures = 0)
        : errors_(errors), structures_(structures), active_(active), empty_(emptyStructures) {}
    FormatId formatId() const override { return 4; }

protected:
    ImportResult parse(std::istream&, StructureList& target, const std::filesystem::path&, const void*) override
    {
        clearMessages();
        for (int i = 0; i < errors_; ++i)
            addError("problem " + std::to_string(i + 1));
        if (structures_ == 0)
            return ImportResult::failure();
        std::vector<StructurePtr> made;
        for (int i = 0; i < structures_; ++i) {
            made.emplace_back(createStructure(target.creationRecord, "", StructureCreationFlags::None));
            if (i >= empty_)   // the first empty_ structures stay without atoms
                made.back()->atomManager.createAtom(6, {0.0, 0.0, 0.0}, "C1", AtomKind::SceneAtom);
        }
        {
            std::lock_guard hold(target.listMutex);
            target.activeIndex = active_;
        }
        setFlag(29);
        return ImportResult::success(std::move(made));
    }

private:
    int errors_;
    int structures_;
    uint64_t active_;
    int empty_;
};

TEST(ImportDriver, ReportsListTenMessages)
{
    struct Case
    {
        int count;
        std::string tail;
    };
    for (const Case& c : {Case{11, "- problem 10\nAnd 1 more error."}, Case{12, "- problem 10\nAnd 2 more errors."}}) {
        ScriptedReader reader(c.count, 0, 0);
        StructureList list;
        std::istringstream in("x");
        (void)reader.read(in, list, "x", {});
        const std::string report = formatErrorReport(reader);
        EXPECT_EQ(report.rfind("Errors:\n- problem 1\n", 0), 0u) << report;
        EXPECT_EQ(report.substr(report.size() - c.tail.size()), c.tail) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 11);
    }
    ScriptedReader one(1, 0, 0);
    StructureList list;
    std::istringstream in("x");
    (void)one.read(in, list, "x", {});
    EXPECT_EQ(formatErrorReport(one), "Error:\n- problem 1\n");
    EXPECT_EQ(formatWarningReport(one), "");

    std::string message = "The file 'x' cannot be opened";
    EXPECT_EQ(appendImportFailureReason(message, ImportFailure::Empty), "The file 'x' cannot be opened because it is empty.");
    std::string done = "Done";
    EXPECT_EQ(appendImportFailureReason(done, static_cast<ImportFailure>(42)), "Done.");
}

TEST(ImportDriver, ActiveIndexPicksTheStructure)
{
    for (const uint64_t active : {uint64_t{2}, uint64_t{5}}) {
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        importer.structureReaders.clear();
        importer.structureReaders.push_back(std::make_unique<ScriptedReader>(0, 3, active));
        const ImportOutcome o = importFile(importer, list, writeFile("three.xyz", "x"), {}, kFormatDetect, ImportKind::Structure);
        ASSERT_EQ(o.failure, ImportFailure::None);
        ASSERT_EQ(o.structures.size(), 3u);
        EXPECT_EQ(list.structureCount(), 3u);
        if (active == 2) {
            EXPECT_EQ(list.getActiveStructure().lock(), o.structures[2].lock());
        } else {
            EXPECT_EQ(list.getActiveStructure().lock(), nullptr);
        }
    }
}

TEST(ImportDriver, NaClEndToEnd)
{
    StructureList list;
    const ImportOutcome o = importPath(list, writeFile("rocksalt.cif", fixture("cif/NaCl.cif")));
    ASSERT_EQ(o.failure, ImportFailure::None) << o.errorsReport << o.warningsReport;
    ASSERT_EQ(o.structures.size(), 1u);
    std::shared_ptr<Structure> s = o.structures[0].lock();
    ASSERT_TRUE(s);
    EXPECT_EQ(list.getActiveStructure().lock(), s);
    EXPECT_EQ(getSceneContext(*s).name, "NaCl");  // the file named it (byte 29)
    for (const std::size_t byte : {1u, 5u, 7u, 9u, 29u})
        EXPECT_EQ(o.flags[byte], 1) << byte;
    EXPECT_EQ(getUnitCellContext(*s)->spaceGroupData.code, 22500);
    sortPoolsIfRequested(*s);
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), 2u);
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allUnitCellAtoms).size(), 8u);
    EXPECT_FALSE(isStructureModified(*s));
    EXPECT_NE(getActiveCamera(*s), entt::null);
    std::shared_lock hold(s->lock);
    EXPECT_FALSE(s->registry.view<Scene::LightComponent>().empty());
}

}  // namespace

// A file read without error opens only the structures that hold atoms; the rest are named in a
// warning (an empty structure would show nothing and say nothing).
TEST(ImportDriver, StructuresWithoutAtomsAreNotOpened)
{
    struct Case
    {
        int structures, empty;
        std::size_t opened;
        const char* warnings;
    };
    const Case cases[] = {
        {2, 0, 2, ""},
        {2, 1, 1, "Warning:\n- A structure of the file holds no atoms: it is not opened.\n"},
        {3, 3, 0, "Warning:\n- 3 structures of the file hold no atoms: they are not opened.\n"},
    };
    for (const Case& c : cases) {
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        importer.structureReaders.clear();
        importer.structureReaders.push_back(std::make_unique<ScriptedReader>(0, c.structures, 0, c.empty));
        const ImportOutcome o = importFile(importer, list, writeFile("some.xyz", "x"), {}, kFormatDetect, ImportKind::Structure);
        EXPECT_EQ(o.failure, ImportFailure::None);
        EXPECT_EQ(o.structures.size(), c.opened);
        EXPECT_EQ(list.structureCount(), c.opened);
        EXPECT_EQ(o.warningsReport, c.warnings);
    }
}

// A file that a format's dialog filter names (VASP's POSCAR, CONTCAR, ...) is that format's: when
// its reader fails, the report gives that reader's reason, not an unknown format.
TEST(ImportDriver, FileNamedByAFormatKeepsItsReadersReason)
{
    const std::string poscar = "NaN scale\nnan\n1 0 0\n0 1 0\n0 0 1\nC\n1\nDirect\n0 0 0\n";
    for (const char* name : {"POSCAR", "POSCAR-225", "CONTCAR_relaxed"}) {
        StructureList list;
        const ImportOutcome o = importPath(list, writeFile(name, poscar));
        EXPECT_EQ(o.failure, ImportFailure::InvalidFormat) << name;
        EXPECT_EQ(o.format, kFormatVasp) << name;
        EXPECT_EQ(o.errorsReport, "Error:\n- Invalid scale factor.\n") << name;
    }
    StructureList list;   // a name that merely contains the word is detected by content
    EXPECT_EQ(importPath(list, writeFile("myPOSCARx", poscar)).failure, ImportFailure::UnknownFormat);
}

// Symmetry multiplies a few sites of a small file into thousands of atoms: in a cell far too small
// for them the periodic table is refused at once with a message naming the cell; atoms crowded
// into clusters in a cell of plausible density are left without contacts one by one. Each file
// took tens of seconds in the contact search (its per-atom sort grew with the square of the
// contacts) and kept hundreds of contacts per atom in memory; the bound on time is a guard only.
TEST(ImportDriver, SymmetryCrowdedCellsOpenQuicklyWithTheirMessage)
{
    struct Case { const char* file; const char* message; std::size_t atoms; };   // at least
    const Case cases[] = {
        {"cif/malformed_overcrowded_NaCl_cell.cif",
         "Implausible structure: 1536 atoms in a unit cell of 179 \u00c5\u00b3, more than 2 per \u00c5\u00b3; no periodic "
         "contacts or molecules are found for them.", 1536},
        {"cif/malformed_clustered_sites.cif", "atoms have more than 256 partners within bond distance", 2000},
    };
    for (const Case& c : cases) {
        StructureList list;
        const auto started = std::chrono::steady_clock::now();
        const ImportOutcome o = importPath(list, writeFile("crowded.cif", fixture(c.file)));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(o.failure, ImportFailure::None) << c.file << o.errorsReport;
        EXPECT_LT(seconds, 30.0) << c.file;
        EXPECT_NE(o.warningsReport.find(c.message), std::string::npos) << c.file << "\n" << o.warningsReport;
        const std::shared_ptr<Structure> s = o.structures.at(0).lock();
        ASSERT_TRUE(s);
        sortPoolsIfRequested(*s);
        EXPECT_GE(s->entityLists.copyOf(&EntityLists::allUnitCellAtoms).size(), c.atoms) << c.file;
        EXPECT_EQ(s->periodicConnectivity.size(), 0u) << c.file;
    }
}

// COD 2104374, a published intermetallic: its Ta atoms have 16 neighbours whose sites are shared by
// Al and Cu or split, 25 to 28 atoms in their bond windows on some 16 places. Every Ta atom keeps
// its bonds, in the scene and across the cell, and nothing is called implausible (132 of the 134
// displayed atoms lost every bond before, and the molecules were single atoms).
TEST(ImportDriver, AnIntermetallicWithMixedSitesKeepsEveryBond)
{
    StructureList list;
    const ImportOutcome o = importPath(list, writeFile("2104374.cif", fixture("cif/2104374_AlCuTa_F-43m.cif")));
    ASSERT_EQ(o.failure, ImportFailure::None) << o.errorsReport;
    EXPECT_EQ(o.warningsReport.find("Implausible"), std::string::npos) << o.warningsReport;
    EXPECT_EQ(o.warningsReport.find("places"), std::string::npos) << o.warningsReport;
    const std::shared_ptr<Structure> s = o.structures.at(0).lock();
    ASSERT_TRUE(s);
    sortPoolsIfRequested(*s);
    std::map<std::uint32_t, std::size_t> bondsOf;
    std::size_t scene = 0, sceneTa = 0, bondedTa = 0;
    {
        std::shared_lock hold(s->lock);
        for (const entt::entity b : s->entityLists.allBonds) {
            const auto& link = s->registry.get<Scene::BondConnectivityComponent>(b);
            ++bondsOf[entt::to_integral(link.atomA)];
            ++bondsOf[entt::to_integral(link.atomB)];
        }
        for (const entt::entity e : s->entityLists.allAtoms) {
            ++scene;
            if (AtomEntity(s.get(), e).getElement() != 73)
                continue;
            ++sceneTa;
            bondedTa += bondsOf[entt::to_integral(e)] > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(scene, 0u);
    ASSERT_GT(sceneTa, 0u);
    EXPECT_EQ(bondedTa, sceneTa);
    const EntityLists::List cellAtoms = s->entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    const auto records = periodicBondsByAtom(s->periodicConnectivity);
    std::size_t cellTa = 0, linkedTa = 0;
    for (const entt::entity e : cellAtoms) {
        std::uint8_t element = 0;
        {
            std::shared_lock hold(s->lock);
            element = AtomEntity(s.get(), e).getElement();
        }
        if (element != 73)
            continue;
        ++cellTa;
        const auto it = records.find(entt::to_integral(e));
        bool bonded = false;
        if (it != records.end())
            for (const PeriodicBondRecord& r : it->second)
                bonded = bonded || r.type != 255;
        linkedTa += bonded ? 1 : 0;
    }
    EXPECT_GT(cellTa, 0u);
    EXPECT_EQ(linkedTa, cellTa);
    // One framework across the cell, no atom a molecule of its own.
    std::lock_guard holdMolecules(s->moleculeList->mutex);
    const std::vector<MoleculeRecord>& molecules = s->moleculeList->molecules;
    ASSERT_FALSE(molecules.empty());
    EXPECT_EQ(molecules.front().dimensionality, 3);
    EXPECT_EQ(std::count_if(molecules.begin(), molecules.end(), [](const MoleculeRecord& m) { return m.atoms.size() == 1; }),
              0);
}

// A carbon amid 60 carbons on 60 places within its bond window (no atom closer than any bond):
// more places than the bound, so it keeps its bonds to the 48 nearest, and the import names it
// without calling the structure implausible.
TEST(ImportDriver, AnAtomOnTooManyPlacesKeepsItsNearestBondsAndIsNamed)
{
    std::string xyz = "61\nball\nC 0 0 0\n";
    for (int k = 0; k < 60; ++k) {
        const double y = 1.0 - 2.0 * (k + 0.5) / 60.0;
        const double r = std::sqrt(1.0 - y * y);
        const double phi = k * 3.141592653589793 * (3.0 - std::sqrt(5.0));
        const double radius = 1.2 + 0.008 * k;
        xyz += fmt::format("C {:.6f} {:.6f} {:.6f}\n", radius * r * std::cos(phi), radius * y, radius * r * std::sin(phi));
    }
    StructureList list;
    const ImportOutcome o = importPath(list, writeFile("ball.xyz", xyz));
    ASSERT_EQ(o.failure, ImportFailure::None) << o.errorsReport;
    EXPECT_NE(o.warningsReport.find("1 atom has bond partners on more than 48 places; each keeps only its bonds to "
                                    "the atoms on the 48 nearest."),
              std::string::npos)
        << o.warningsReport;
    EXPECT_EQ(o.warningsReport.find("Implausible"), std::string::npos) << o.warningsReport;
    const std::shared_ptr<Structure> s = o.structures.at(0).lock();
    ASSERT_TRUE(s);
    sortPoolsIfRequested(*s);
    const EntityLists::List atoms = s->entityLists.copyOf(&EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 61u);
    std::size_t centreBonds = 0;
    std::shared_lock hold(s->lock);
    for (const entt::entity b : s->entityLists.allBonds) {
        const auto& link = s->registry.get<Scene::BondConnectivityComponent>(b);
        centreBonds += link.atomA == atoms[0] || link.atomB == atoms[0] ? 1 : 0;
    }
    EXPECT_EQ(centreBonds, 48u);
}

// A POSCAR of 40,000 atoms (a cell and P1, no sites): the asymmetric unit is derived from the
// atoms and the scene atoms are linked to their unit-cell copies, each by position. Both compared
// every atom with every site or copy, which took 15 seconds here and grew with the square of
// the atoms; the bound on time is a guard only.
TEST(ImportDriver, AManyAtomPoscarFindsItsSitesByPosition)
{
    constexpr int kAtoms = 40000;
    std::string poscar = "many atoms\n1.0\n80 0 0\n0 80 0\n0 0 80\nC O\n20000 20000\nDirect\n";
    std::uint32_t seed = 45;
    const auto fraction = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int k = 0; k < kAtoms; ++k)
        poscar += fmt::format("{:.6f} {:.6f} {:.6f}\n", fraction(), fraction(), fraction());
    StructureList list;
    const auto started = std::chrono::steady_clock::now();
    const ImportOutcome o = importPath(list, writeFile("POSCAR", poscar));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(o.failure, ImportFailure::None) << o.errorsReport;
    EXPECT_LT(seconds, 15.0);   // about ten times what it takes
    const std::shared_ptr<Structure> s = o.structures.at(0).lock();
    ASSERT_TRUE(s);
    sortPoolsIfRequested(*s);
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), static_cast<std::size_t>(kAtoms));
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allUnitCellAtoms).size(), static_cast<std::size_t>(kAtoms));
    std::shared_lock hold(s->lock);
    std::size_t linked = 0;
    for (const entt::entity e : s->entityLists.allAtoms)
        linked += AtomEntity(s.get(), e).getSiteId() != 0 ? 1 : 0;
    EXPECT_EQ(linked, s->entityLists.allAtoms.size());
}

// Atoms far closer than bond lengths, as a damaged or hostile file gives them: 2,000 atoms in a
// 1 Å P1 cell and 100,000 atoms on a 0.3 Å grid. Each opens with its bonds bounded per atom and
// one warning naming how many atoms were left without bonds, well within the bound below (the
// search and the periodic tables without a bound took minutes and gigabytes, or crashed).
TEST(ImportDriver, ImplausiblyDenseAtomsOpenWithBoundedBondsAndAWarning)
{
    std::string denseCell = "data_dense\n_cell_length_a 1\n_cell_length_b 1\n_cell_length_c 1\n"
                            "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    std::uint32_t seed = 12345;
    const auto fraction = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return 0.001 + 0.998 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int k = 0; k < 2000; ++k)
        denseCell += fmt::format("C{:d} C {:.5f} {:.5f} {:.5f}\n", k + 1, fraction(), fraction(), fraction());
    std::string grid = "100000\nfine grid\n";
    for (int x = 0; x < 50; ++x)
        for (int y = 0; y < 50; ++y)
            for (int z = 0; z < 40; ++z)
                grid += fmt::format("C {:.1f} {:.1f} {:.1f}\n", 0.3 * x, 0.3 * y, 0.3 * z);

    struct Case { const char* name; const std::string& text; std::size_t atoms; };
    for (const Case& c : {Case{"dense-cell.cif", denseCell, 2000}, Case{"fine-grid.xyz", grid, 100000}}) {
        StructureList list;
        const auto started = std::chrono::steady_clock::now();
        const ImportOutcome o = importPath(list, writeFile(c.name, c.text));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_EQ(o.failure, ImportFailure::None) << c.name << o.errorsReport;
        ASSERT_EQ(o.structures.size(), 1u) << c.name;
        EXPECT_LT(seconds, 120.0) << c.name;
        EXPECT_NE(o.warningsReport.find("Implausible structure: "), std::string::npos) << c.name << o.warningsReport;
        EXPECT_NE(o.warningsReport.find("their bonds are left out"), std::string::npos) << c.name;
        const std::shared_ptr<Structure> s = o.structures[0].lock();
        ASSERT_TRUE(s);
        sortPoolsIfRequested(*s);
        EXPECT_GE(s->entityLists.copyOf(&EntityLists::allAtoms).size(), c.atoms * 9 / 10) << c.name;
        EXPECT_LE(s->entityLists.copyOf(&EntityLists::allBonds).size(), 12 * s->entityLists.copyOf(&EntityLists::allAtoms).size())
            << c.name;
        EXPECT_LE(s->periodicConnectivity.size(), kMaxContactsPerAtom * c.atoms) << c.name;
    }
}
