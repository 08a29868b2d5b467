#include <gtest/gtest.h>

#include <random>

#include "chemistry/BondManager.h"
#include "kernel/crystal/SpaceGroupTable.h"
#include "io/import/cosmos/CosmosReader.h"
#include "io/import/cosmos/CosmosSpaceGroupTable.h"
#include "io/import/driver/ImportDriver.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/ReaderTestSupport.h"

#include <filesystem>
#include <fstream>

namespace {

using CooRun = ReaderRun<CosmosReader>;

const std::string kHeader = "$COO001\n";
const std::string kCell = "CELL 10 10 10 90 90 90\n";

std::vector<std::pair<std::uint32_t, std::uint32_t>> bondedSites(Structure& s)
{
    sortPoolsIfRequested(s);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const entt::entity e : s.entityLists.copyOf(&EntityLists::allBonds)) {
        BondEntity bond(&s, e);
        const std::uint32_t a = AtomEntity(&s, bond.getAtomA()).getSiteId();
        const std::uint32_t b = AtomEntity(&s, bond.getAtomB()).getSiteId();
        out.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// With an expected message: checks that the parse failed with exactly that one and answers false.
// Without: checks that it succeeded and answers whether it did.
bool succeedsUnlessFailureExpected(CooRun& run, const std::string& error, const std::string& body)
{
    if (!error.empty()) {
        EXPECT_FALSE(run.ok()) << body;
        EXPECT_EQ(run.reader.errors(), std::vector<std::string>{error}) << body;
        return false;
    }
    EXPECT_TRUE(run.ok()) << body << run.firstError();
    return run.ok();
}

TEST(CosmosReader, RockSaltWithNameCellGroupAndListedBonds)
{
    CooRun run(readFixture("cosmos/nacl_bonds.coo"));
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.name(), "rock salt (test)");
    EXPECT_EQ(run.code(), 22500u);
    for (const int byte : {0, 1, 7, 9, 29})
        EXPECT_EQ(run.reader.flags()[static_cast<std::size_t>(byte)], 1) << byte;
    for (const int byte : {2, 5, 8})
        EXPECT_EQ(run.reader.flags()[static_cast<std::size_t>(byte)], 0) << byte;
    EXPECT_TRUE(run.reader.errors().empty());
    EXPECT_TRUE(run.reader.warnings().empty());

    auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 3u);
    const char* labels[] = {"Na1", "Cl1", "Cl 2"};
    const std::uint8_t elements[] = {11, 17, 17};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(atoms[i].getTagView(), labels[i]);
        EXPECT_EQ(atoms[i].getElement(), elements[i]);
        EXPECT_EQ(atoms[i].getSiteId(), i + 1);
    }
    // Fractional as written, Cartesian through the cell.
    EXPECT_DOUBLE_EQ(atoms[1].getFractionalCoordinate()[0], 0.5);
    EXPECT_NEAR(atoms[1].getCoordinate()[0], 2.82, 1e-12);
    EXPECT_NEAR(atoms[2].getCoordinate()[1], 2.82, 1e-12);
    // "B 2 3 0 0 0 0 0 9": partners 2 and 3, the eighth number unchecked; 1 listed back by both.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{1, 2}, {1, 3}};
    EXPECT_EQ(bondedSites(run.at()), expected);
}

TEST(CosmosReader, KeywordLinesAndTheirFailures)
{
    struct Case
    {
        std::string body;   // after the header
        std::string error;  // empty: success
        unsigned code = 0;  // the space-group code on success
        bool cellSet = false;
    } cases[] = {
        {"cell 10 10 10 90 90 90\n", "", 0, true},
        {"CELL 1 12 15 90 90 90\n", "", 0, false},           // a = 1: no cell
        {"CELL 12 15 1.0 90 90 90 extra\n", "", 0, false},
        {"CELL 10 10 10 90 90\n", "Error while parsing the unit cell data."},
        {"CELL 10 10 -5 90 90 90\n", "Error while parsing the unit cell data."},
        {"CELL 10 10 10 90 90 0\n", "Error while parsing the unit cell data."},
        {"CELL 10 10 x 90 90 90\n", "Error while parsing the unit cell data."},
        {"CELL 10 10 10 90 90 200\n", "", 0, true},                // only the volume is checked
        {"CELL 10 10 10 1 1 179\n", "Invalid cell parameters found."},
        {"CELL 0.001 0.001 0.001 90 90 90\n", "Invalid cell parameters found."},
        {"SPGROUP P 21/c\n", "Error while parsing the space group."},
        {kCell + "SPGROUP p21/c\n", "Error while parsing the space group."},
        {kCell + "SPGROUP A(1)2/m\n", "Error while parsing the space group."},
        {kCell + "SPGROUP P21/c\n", "", 1400, true},
        {kCell + "SPGROUP Pn3\n", "", 20100, true},            // no row of choice 0: the first row
        {kCell + "SPGROUP P21/n\nSPC_CHOICE 1\n", "", 1404, true},
        {kCell + "SPC_CHOICE 1\nSPGROUP P21/n\n", "", 1404, true},
        {kCell + "SPGROUP P21/n\n", "", 1401, true},
        {kCell + "SPGROUP P1\nSPGROUP P-1\n", "", 200, true},  // the later line wins
        {"SPGROUP P21/c\n", "", 0, false},                      // no cell: the group is not applied
        {"SPC_CHOICE 3\n", "Error while parsing the cell origin."},
        {"SPC_CHOICE +1\n", "Error while parsing the cell origin."},
        {"SPC_CHOICE 1 2\n", "Error while parsing the cell origin."},
        {"ATOMS\nC1 6 0 0 0\n", ""},                            // no count: ignored, like the next line
        {"ATOMS 99999999999\n", "Error while parsing atom data."},
        {"NAME\nFOO bar\n", ""},
    };
    for (const Case& c : cases) {
        CooRun run(kHeader + c.body);
        if (!succeedsUnlessFailureExpected(run, c.error, c.body))
            continue;
        EXPECT_EQ(run.code(), c.code) << c.body;
        EXPECT_EQ(run.reader.flags()[7], c.cellSet ? 1 : 0) << c.body;
        if (c.cellSet) {
            EXPECT_DOUBLE_EQ(getUnitCellContext(run.at())->cellParameters.a, 10.0) << c.body;
        }
        EXPECT_TRUE(run.atoms().empty()) << c.body;
    }
    CooRun bare(kHeader + "SPGROUP P21/c\n");
    EXPECT_EQ(bare.reader.flags()[9], 1);  // set by the line even when no cell takes the group
}

TEST(CosmosReader, HeaderDecidesWithoutAMessage)
{
    struct Case
    {
        std::string text;
        bool ok;
    } cases[] = {
        {"$coo002\n", true},
        {"  $COO003  \n", true},
        {"ATOMS 1\nC1 6 0 0 0\n", false},
        {"$COO004\n", false},
        {"$COO001\n$COO001 more\n", false},  // a longer header line sets the version back
        {"$COO001 more\n$COO002\n", true},
        {"$COO001\n$ anything\n", true},
        {"", false},
    };
    for (const Case& c : cases) {
        CooRun run(c.text);
        EXPECT_EQ(run.ok(), c.ok) << c.text;
        EXPECT_TRUE(run.reader.errors().empty()) << c.text;
    }
}

TEST(CosmosReader, AtomLines)
{
    struct Case
    {
        const char* line;
        const char* label;  // null: the atom-data error
        int element = 0;
        double z = 0.0;
    } cases[] = {
        {"C1 6 0.1 0.2 0.3", "C1", 6, 0.3},
        {"C 1 6 0.1 0.2 0.3", "C 1", 6, 0.3},                 // the longest label
        {"Fe1\t\t26   0.5 0.5 0.5  Fe   whatever", "Fe1", 26, 0.5},
        {"A 1 2 3 4 5", "A 1", 2, 5.0},                         // element 2 at (3, 4, 5)
        {"H1 1 +0.5 -.5 1. H B 0 0 0 0 0 0 0 0", "H1", 1, 1.0},
        {"X 0 0 0 0", "X", 0, 0.0},
        {"C1 6 0.1 0.2 0.3 C", nullptr},                        // letters at the very end
        {"C1 0006 0.1 0.2 0.3", nullptr},
        {"C1 119 0.1 0.2 0.3", nullptr},
        {"6 0.1 0.2 0.3", nullptr},                             // no label
        {"C1 6 0.1 0.2", nullptr},
        {"C1 6 0.1 - 0.3", nullptr},                            // "-" does not read as a number
        {"C1 6 0.1 0.2 0.3x", nullptr},
        {"C1 6 0 0 1e1", "C1", 6, 10.0},                        // a number with its exponent
        {"C1 6 0 0 1e1x", nullptr},
    };
    for (const Case& c : cases) {
        CooRun run(kHeader + "ATOMS 1\n" + c.line + "\n");
        if (c.label == nullptr) {
            EXPECT_FALSE(run.ok()) << c.line;
            EXPECT_EQ(run.firstError(), "Error while parsing atom data.") << c.line;
            continue;
        }
        ASSERT_TRUE(run.ok()) << c.line << run.firstError();
        auto atoms = run.atoms();
        ASSERT_EQ(atoms.size(), 1u) << c.line;
        EXPECT_EQ(atoms[0].getTagView(), c.label) << c.line;
        EXPECT_EQ(atoms[0].getElement(), c.element) << c.line;
        EXPECT_DOUBLE_EQ(atoms[0].getCoordinate()[2], c.z) << c.line;  // no cell: Cartesian
    }
}

TEST(CosmosReader, AtomBlocksAndBondLists)
{
    struct Case
    {
        std::string body;
        std::string error;
        std::size_t atoms = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> bonds;
    } cases[] = {
        {"ATOMS 3\nC1 6 0 0 0\nC2 6 1 0 0\n", "Error while parsing atom data.", 0, {}},
        {"ATOMS 2\nC1 6 0 0 0\n\nC2 6 1 0 0\n", "Error while parsing atom data.", 0, {}},
        {"ATOMS 2\nC1 6 0 0 0 C B 3 0 0 0 0 0 0 0\nC2 6 1 0 0\n", "Error while parsing bond data.", 0, {}},
        {"ATOMS 2\nC1 6 0 0 0 C B 4294967297 0 0 0 0 0 0 0\nC2 6 1 0 0\n", "Error while parsing bond data.", 0, {}},
        {"ATOMS 0\n", "", 0, {}},
        {"ATOMS 2\nC1 6 0 0 0 C B 1 1 0 0 0 0 0 0\nC2 6 1 0 0 C B 1 0 0 0 0 0 0 0\n", "", 2, {{1, 2}}},
        // A bond group that is not the line's end is not one.
        {"ATOMS 2\nC1 6 0 0 0 C B 2 0 0 0 0 0 0 0 x\nC2 6 1 0 0\n", "", 2, {}},
        // Partners count in file order across blocks; each block checks against its own count.
        {"ATOMS 2\nC1 6 0 0 0\nC2 6 1 0 0\nATOMS 1\nC3 6 2 0 0 C B 2 0 0 0 0 0 0 0\n", "Error while parsing bond data.",
            0, {}},
        {"ATOMS 2\nC1 6 0 0 0\nC2 6 1 0 0\nATOMS 2\nC3 6 2 0 0 C B 1 2 0 0 0 0 0 0\nC4 6 3 0 0\n", "", 4,
            {{1, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        CooRun run(kHeader + c.body);
        if (!succeedsUnlessFailureExpected(run, c.error, c.body))
            continue;
        EXPECT_EQ(run.atoms().size(), c.atoms) << c.body;
        EXPECT_EQ(bondedSites(run.at()), c.bonds) << c.body;
        EXPECT_EQ(run.reader.flags()[0], 1) << c.body;
        EXPECT_EQ(run.reader.flags()[2], 0) << c.body;  // bond determination still runs
    }
}

TEST(CosmosReader, EachBlockUsesTheCellOfItsPlaceInTheFile)
{
    CooRun run(kHeader + "ATOMS 1\nA1 6 0.5 0.5 0.5\n" + "CELL 4 5 6 90 90 90\nATOMS 1\nA2 6 0.5 0.5 0.5\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 2u);
    EXPECT_DOUBLE_EQ(atoms[0].getCoordinate()[1], 0.5);  // before the cell: Cartesian Å
    EXPECT_DOUBLE_EQ(atoms[1].getCoordinate()[1], 2.5);  // after it: fractional
    EXPECT_DOUBLE_EQ(atoms[1].getCoordinate()[2], 3.0);
    EXPECT_DOUBLE_EQ(atoms[1].getFractionalCoordinate()[2], 0.5);
}

TEST(CosmosReader, SiteIdsRestartWithEveryFile)
{
    StructureList list;
    CosmosReader reader;
    for (int pass = 0; pass < 2; ++pass) {
        std::istringstream in(kHeader + "ATOMS 2\nC1 6 0 0 0\nC2 6 1 0 0\n");
        ImportResult result = reader.read(in, list, "x.coo", {});
        ASSERT_TRUE(result.present());
        Structure& s = *result.structures()[0];
        sortPoolsIfRequested(s);
        const auto atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
        ASSERT_EQ(atoms.size(), 2u);
        EXPECT_EQ(AtomEntity(&s, atoms[1]).getSiteId(), 2u) << pass;
    }
}

// The format's own list leads some symbols to settings of another type; the reader keeps the
// list as it stands, and these rows pin what it does with them.
TEST(CosmosSpaceGroupTable, RowsAsListedWithTheFlaggedOnes)
{
    const auto rows = cosmosSpaceGroupTable();
    ASSERT_EQ(rows.size(), 289u);
    for (const CosmosSpaceGroupRow& row : rows) {
        EXPECT_LE(row.choice, 2) << row.symbol;
        if (row.code == 0)
            continue;
        EXPECT_EQ(row.code / 100, row.number) << row.symbol;
        EXPECT_EQ(findSpaceGroupSetting(row.code).code, row.code) << row.symbol;
    }
    struct Pin
    {
        const char* symbol;
        int choice;
        unsigned code;
    } pins[] = {
        {"Pn", 0, 603},        // a Pm-type setting for a type-7 symbol
        {"P2/n", 0, 1003},     // a P2/m-type setting, found through the choice-2 row
        {"Pban", 0, 5000},     // choice 0 is origin 1 here ...
        {"P4/nmm", 0, 12900},
        {"Pnnn", 0, 4801},     // ... and origin 2 for the other centrosymmetric groups
        {"Fd3m", 0, 22701},
        {"R3", 0, 14600},      // choice 0 is hexagonal axes for R3 ...
        {"R-3", 0, 14801},     // ... and rhombohedral for the other rhombohedral groups
        {"R3m", 1, 16000},
        {"A(1)2/m", 2, 0},
    };
    for (const Pin& pin : pins) {
        const CosmosSpaceGroupRow* row = findCosmosSpaceGroup(pin.symbol, pin.choice);
        ASSERT_NE(row, nullptr) << pin.symbol;
        EXPECT_EQ(row->code, pin.code) << pin.symbol;
    }
    EXPECT_EQ(findCosmosSpaceGroup("p21/c", 0), nullptr);
}

TEST(CosmosReader, ImportedByExtensionThroughTheDriver)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "cosmos_driver";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "salt.COO";
    std::ofstream(file, std::ios::binary) << readFixture("cosmos/nacl_bonds.coo");
    FileImporter importer;
    createFileImporter(importer, false);
    StructureList target;
    const ImportOutcome outcome = importFile(importer, target, file.string(), {}, kFormatDetect, ImportKind::Structure);
    EXPECT_EQ(outcome.failure, ImportFailure::None);
    EXPECT_EQ(outcome.format, 6);
    ASSERT_EQ(outcome.structures.size(), 1u);
    const auto structure = outcome.structures[0].lock();
    ASSERT_TRUE(structure);
    EXPECT_EQ(getSceneContext(*structure).name, "rock salt (test)");  // byte 29: not the file name

    const std::filesystem::path bad = dir / "short.coo";
    std::ofstream(bad, std::ios::binary) << readFixture("cosmos/malformed_short_block.coo");
    const ImportOutcome failed = importFile(importer, target, bad.string(), {}, kFormatDetect, ImportKind::Structure);
    EXPECT_EQ(failed.failure, ImportFailure::InvalidFormat);
    EXPECT_EQ(failed.errorsReport, "Error:\n- Error while parsing atom data.\n");
}

// Every prefix and many corruptions of the fixture end in a result or a message; counts from the
// file never allocate or loop beyond the file.
TEST(CosmosReader, PrefixesAndCorruptionsOfTheFixture)
{
    const std::string original = readFixture("cosmos/nacl_bonds.coo");
    ASSERT_FALSE(original.empty());
    std::size_t successes = 0;
    const auto readOnce = [&](const std::string& text) {
        CooRun run(text);
        if (run.ok())
            ++successes;
        else
            EXPECT_TRUE(run.result.structures().empty());
    };
    for (std::size_t n = 0; n <= original.size(); ++n)
        readOnce(original.substr(0, n));
    const std::string pieces[] = {"\n", " ", "\t", "\r", "$", "B ", "0", "9", "2147483647", "4294967296", "1e308",
        "nan", "\xff", std::string(1, '\0'), "ATOMS 2147483647\n", "CELL 1e308 1e308 1e308 90 90 90\n"};
    std::mt19937 rng(6);
    for (int m = 0; m < 600; ++m) {
        std::string text = original;
        const std::size_t at = rng() % text.size();
        const std::string& piece = pieces[rng() % std::size(pieces)];
        if (rng() % 2 == 0)
            text.insert(at, piece);
        else
            text.erase(at, 1 + rng() % 6);
        readOnce(text);
    }
    EXPECT_GT(successes, 0u);
}

}  // namespace
