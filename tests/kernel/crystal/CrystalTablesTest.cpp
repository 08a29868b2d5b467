// The checked-in constant tables re-derived from their data files: a change of the data, of the
// Hall-symbol generator or a hand edit of a generated file makes this fail. To regenerate, see
// tools/crystal/generate_crystal_tables.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../../tools/crystal/CrystalTableGenerator.h"

namespace {

// Rebuilds the source text of the space-group and Wyckoff tables from the data files and compares
// it with the checked-in files, then tries the Hall-symbol and triplet parsers on their own. The
// fixture parses the setting list afresh before each of its tests, and both table generators start
// from that list. Files are found relative to QUORVIN_SOURCE_DIR and read in binary mode, so line
// endings count in the comparison. A file that cannot be opened reads as empty text.
std::string readFile(const std::string& relative) {
    std::ifstream in(std::string(QUORVIN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// First differing line, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, m;
    for (int line = 1;; ++line) {
        const bool gx = static_cast<bool>(std::getline(x, l)), gy = static_cast<bool>(std::getline(y, m));
        if (!gx && !gy) return "none";
        if (l != m || gx != gy) return "line " + std::to_string(line) + ": generated '" + l + "' vs checked in '" + m + "'";
    }
}

class CrystalTables : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works on a list
    // that failed to parse.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(CrystalTableGenerator::parseSettingList(readFile("data/crystal/space-group-settings.txt"), list, error))
            << error;
    }
    CrystalTableGenerator::SettingList list;
};

TEST_F(CrystalTables, SettingListHasTheListedCounts) {
    EXPECT_EQ(list.settings.size(), 764u);
    EXPECT_EQ(list.originChoice.size(), 46u);
    EXPECT_EQ(list.shortSymbols.size(), 232u);
    EXPECT_EQ(list.fullSymbols.size(), 230u);
    EXPECT_EQ(list.alternative.size(), 114u);
    int suffixed = 0, originShifts = 0;
    for (const auto& s : list.settings) {
        if (s.hall.find('(') == std::string::npos) continue;
        ++suffixed;
        // A bracketed suffix without a comma, such as (0 0 1), counts as an origin shift; one with
        // commas is a triplet like (x,y,z).
        originShifts += s.hall.find(',') == std::string::npos;
    }
    EXPECT_EQ(suffixed, 231);
    EXPECT_EQ(originShifts, 7);
}

TEST_F(CrystalTables, SpaceGroupTableMatchesItsSource) {
    std::string generated, error;
    ASSERT_TRUE(CrystalTableGenerator::generateSpaceGroupTableSource(list, generated, error)) << error;
    const std::string checkedIn = readFile("src/kernel/crystal/SpaceGroupTableData.cpp");
    EXPECT_TRUE(generated == checkedIn) << firstDifference(generated, checkedIn);
}

TEST_F(CrystalTables, WyckoffTableMatchesItsSource) {
    std::string generated, error;
    ASSERT_TRUE(CrystalTableGenerator::generateWyckoffTableSource(list, readFile("data/crystal/wyckoff-positions.tsv"),
                                                                   readFile("data/crystal/setting-map.tsv"), generated,
                                                                   error))
        << error;
    const std::string checkedIn = readFile("src/kernel/crystal/WyckoffTableData.cpp");
    EXPECT_TRUE(generated == checkedIn) << firstDifference(generated, checkedIn);
}

TEST(HallSymbol, RejectsUnreadableSymbols) {
    HallSettingOperations out;
    // Some of these are well formed but cannot be used: 0*x gives a matrix without an inverse, and
    // halving x alone under a 3-fold axis gives a rotation element of 1/2.
    for (const char* symbol : {"", "Q 2", "P 5", "P 2q", "P 2 (x,y)", "P 2 (1 2)", "P 2y (0*x,y,z)", "P 2 (x,y,z",
                               "P 3 (1/2*x,y,z)"})
        EXPECT_FALSE(generateHallSetting(symbol, out)) << symbol;
    ASSERT_TRUE(generateHallSetting("-P 1", out));
    EXPECT_EQ(out.operations.size(), 2u);
}

TEST(HallSymbol, AffineTriplets) {
    double r[9], t[3];
    ASSERT_TRUE(parseAffineTriplet("x+1/2*z,-2x+y,16/3*z-1/4", r, t));
    // Nine coefficients, one row per component: "-2x+y" gives -2, 1, 0, with or without a * after
    // the number. The constants go to t.
    const double rows[9] = {1, 0, 0.5, -2, 1, 0, 0, 0, 16.0 / 3};
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(r[i], rows[i]) << i;
    EXPECT_DOUBLE_EQ(t[2], -0.25);
    ASSERT_TRUE(parseAffineTriplet("1/8,1/8,1/8", r, t));
    EXPECT_EQ(r[0], 0.0);
    EXPECT_EQ(t[1], 0.125);
    for (const char* bad : {"x,y", "x,y,z,x", "x,,z", "x,y,1/0", "x,y,q", "x y,y,z", "x,y,2*"})
        EXPECT_FALSE(parseAffineTriplet(bad, r, t)) << bad;
}

}  // namespace
