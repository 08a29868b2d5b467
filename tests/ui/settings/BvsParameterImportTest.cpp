// Bond-valence parameters from CIF loops: which rows count, the whole-loop rules (truncated
// records, tag case) and the merge into the registry with its source and file.
#include "ui/settings/BvsParameterImport.h"

#include "SettingsPagesFixture.h"

#include <gtest/gtest.h>

using namespace settings_pages_test;

namespace {

// The text stops right before the first data row, so a test appends rows of six values in the
// order of these tags. Its first six characters are the loop keyword with its line break, which
// one case below cuts off to put its own spelling there.
const char* const kHeader = "loop_\n_valence_param_atom_1\n_valence_param_atom_1_valence\n_valence_param_atom_2\n"
                            "_valence_param_atom_2_valence\n_valence_param_Ro\n_valence_param_B\n";

// Returns a copy of the first parameter with the key, or nullopt, so a test can ask for a pair
// that was skipped without failing inside the search.
std::optional<BvsParameter> findIn(const BvsCifRecords& records, std::uint32_t key)
{
    for (const auto& [k, p] : records.parameters)
        if (k == key)
            return p;
    return std::nullopt;
}

fs::path fixture() { return fs::path(QUORVIN_TEST_DATA_DIR) / "bvs" / "bvparm-excerpt.cif"; }

} // namespace

TEST(BvsParameterImport, ReadsTheExcerptRowByRow)
{
    const BvsCifRecords records = readBvsCifRecords(readFile(fixture()));
    EXPECT_TRUE(records.completeLoop);
    // Fe3/O-2, Fe2/O-2, Ni2/O-2 (its values after a line break), Cu2/O-2; the loop ends at the
    // blank line after data, so Zn is outside it. Rows with "?", "+3" or D are skipped.
    ASSERT_EQ(records.parameters.size(), 4u);
    // A key holds the atomic number and valence of both atoms, so 26, 3, 8, -2 is Fe3+ with O2-.
    const auto fe3 = findIn(records, bvsKey(26, 3, 8, -2));
    ASSERT_TRUE(fe3.has_value());
    EXPECT_FLOAT_EQ(fe3->r0, 1.759f);  // the first of the two orders wins; "(3)" is ignored
    EXPECT_FLOAT_EQ(fe3->b, 0.37f);
    EXPECT_EQ(fe3->details, "");  // "?"
    EXPECT_EQ(findIn(records, bvsKey(26, 2, 8, -2))->details, "high spin");
    EXPECT_FLOAT_EQ(findIn(records, bvsKey(28, 2, 8, -2))->r0, 1.654f);
    EXPECT_FLOAT_EQ(findIn(records, bvsKey(29, 2, 8, -2))->b, 0.37f);
    // Manganese and cobalt have no accepted row, and zinc comes after the blank line that ends the
    // loop.
    EXPECT_FALSE(findIn(records, bvsKey(25, 2, 8, -2)).has_value());
    EXPECT_FALSE(findIn(records, bvsKey(27, 3, 8, -2)).has_value());
    EXPECT_FALSE(findIn(records, bvsKey(30, 2, 8, -2)).has_value());
}

// The two results are checked apart because they fail apart. A loop can be complete and still give
// no record, as with an unknown element, a valence of 3.5 or one of 300, while a loop that breaks
// off is incomplete and gives nothing.
TEST(BvsParameterImport, WholeLoopRules)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool completeLoop;
        std::size_t records;
    };
    // The capital keyword cannot be what makes this text fail, since the case with the mixed-case
    // keyword is accepted. The tags themselves have to be in lower case.
    const std::string upperTags = "LOOP_\n_VALENCE_PARAM_ATOM_1\n_VALENCE_PARAM_ATOM_1_VALENCE\n_VALENCE_PARAM_ATOM_2\n"
                                  "_VALENCE_PARAM_ATOM_2_VALENCE\n_VALENCE_PARAM_RO\n_VALENCE_PARAM_B\nFe 3 O -2 1.7 0.37\n";
    // In the truncated case ten values follow the six tags, so the second record has only four,
    // and the whole Fe row before it is dropped too. In the two-loop case the second header after
    // data does not end the reading, and both loops add their record.
    const Case cases[] = {
        {"plain", std::string(kHeader) + "Fe 3 O -2 1.759 0.37\n", true, 1},
        {"keyword in any case", "data_x\nLoOp_\n" + std::string(kHeader).substr(6) + "Fe 3 O -2 1.759 0.37\n", true, 1},
        {"truncated last record", std::string(kHeader) + "Fe 3 O -2 1.759 0.37\nMn 2 O -2\n", false, 0},
        {"capital tags", upperTags, false, 0},
        {"no loop", "data_x\n_cell_length_a 5.0\n", false, 0},
        {"column missing", "loop_\n_valence_param_atom_1\n_valence_param_B\nFe 0.37\n", false, 0},
        {"complete but nothing usable", std::string(kHeader) + "Xx 3 O -2 1.7 0.37\nFe 3.5 O -2 1.7 0.37\n", true, 0},
        {"valence out of range", std::string(kHeader) + "Fe 300 O -2 1.7 0.37\n", true, 0},
        {"second loop keeps reading", std::string(kHeader) + "Fe 3 O -2 1.7 0.37\n" + kHeader + "Mn 2 O -2 1.7 0.37\n",
         true, 2},
        {"comments and CRLF", std::string("# c\r\n") + kHeader + "# skipped\r\nFe 3 O -2 1.7 0.37\r\n", true, 1},
    };
    for (const Case& c : cases) {
        const BvsCifRecords records = readBvsCifRecords(c.text);
        EXPECT_EQ(records.completeLoop, c.completeLoop) << c.name;
        EXPECT_EQ(records.parameters.size(), c.records) << c.name;
    }
}

TEST(BvsParameterImport, MergesIntoTheRegistryAndKeepsItOnFailure)
{
    setUpSettings();
    const fs::path dir = userConfigDir() / "bvs-import";
    fs::create_directories(dir);
    const fs::path json = dir / "BVS.json";
    BvsParameterRegistry registry;
    // The first pair is also in the excerpt and holds values that the import must replace, and the
    // second is not in it and must survive. Two pairs plus four imported, with one shared, make
    // the five expected below.
    registry.merge({{bvsKey(26, 3, 8, -2), BvsParameter{9.0f, 9.0f, "old", true}},
                    {bvsKey(11, 1, 17, -1), BvsParameter{2.15f, 0.37f, "", true}}});

    ASSERT_EQ(importBvsParameters(registry, fixture().string(), json.string()), BvsImportStatus::Ok);
    // The source is the bare file name, without the folder it was read from.
    EXPECT_EQ(registry.source(), "bvparm-excerpt.cif");
    EXPECT_EQ(registry.size(), 5u);  // the four new pairs merged, Na/Cl kept
    EXPECT_FLOAT_EQ(registry.find(bvsKey(26, 3, 8, -2))->r0, 1.759f);
    EXPECT_TRUE(registry.find(bvsKey(11, 1, 17, -1)).has_value());
    const std::string written = readFile(json);
    // The JSON file has to name the source as well, so the import saves the merged table and does
    // not only change it in memory.
    EXPECT_NE(written.find("bvparm-excerpt.cif"), std::string::npos);

    // A second file merges: its pairs replace, the others stay.
    const fs::path second = dir / "second.cif";
    writeFile(second, std::string(kHeader) + "Fe 3 O -2 1.800 0.40\n");
    ASSERT_EQ(importBvsParameters(registry, second.string(), json.string()), BvsImportStatus::Ok);
    EXPECT_FLOAT_EQ(registry.find(bvsKey(26, 3, 8, -2))->r0, 1.8f);
    EXPECT_EQ(registry.size(), 5u);
    EXPECT_EQ(registry.source(), "second.cif");

    // Files that give no record: the table, its source and BVS.json stay as they were.
    const std::string before = readFile(json);
    const fs::path none = dir / "none.cif";
    writeFile(none, "data_x\n_cell_length_a 5.0\n");
    const fs::path nothingAccepted = dir / "nothing.cif";
    writeFile(nothingAccepted, std::string(kHeader) + "Xx 3 O -2 1.7 0.37\n");
    // The first file has no valence loop at all, the second a complete loop whose only row names
    // an unknown element. Both must end in the same status and the same two log messages.
    for (const fs::path& path : {none, nothingAccepted}) {
        LogLines log;
        EXPECT_EQ(importBvsParameters(registry, path.string(), json.string()), BvsImportStatus::NoParameters);
        EXPECT_TRUE(log.contains("No valid BVS parameter found in CIF file")) << path;
        EXPECT_TRUE(log.contains("Failed to import BVS parameters from file")) << path;
    }
    LogLines log;
    EXPECT_EQ(importBvsParameters(registry, (dir / "missing.cif").string(), json.string()),
              BvsImportStatus::Unreadable);
    EXPECT_TRUE(log.contains("Failed to open CIF file"));
    // An empty path has a status of its own, apart from a path that cannot be opened.
    EXPECT_EQ(importBvsParameters(registry, "", json.string()), BvsImportStatus::EmptyPath);
    EXPECT_EQ(registry.source(), "second.cif");
    EXPECT_EQ(registry.size(), 5u);
    // Comparing the whole text shows that none of the four failed imports rewrote the file.
    EXPECT_EQ(readFile(json), before);
}
