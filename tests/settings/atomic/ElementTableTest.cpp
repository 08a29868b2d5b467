// The built-in element table: row invariants and lookups.
#include "settings/atomic/ElementTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// Pins the contents of the constant element table and the free functions that read it. One pass
// walks the rows for rules that hold for each element, a second samples places where group or
// metal flag changes, and the others check lookups by number and by symbol. The table has 128
// rows, so a number masked with 127 lands on a row whatever its value.
TEST(ElementTable, EveryRowHoldsItsInvariants)
{
    ASSERT_EQ(elementTable.size(), 128u);
    std::set<std::string_view> symbols;
    // Indexed directly by period, so slot 0 stays unused. The expected counts below add up to 118,
    // so a row filed under a wrong period upsets at least one of them.
    int perPeriod[8] = {};
    for (unsigned z = 1; z <= 118; ++z) {
        const ElementRow& row = elementTable[z];
        SCOPED_TRACE(std::string(row.symbol));
        EXPECT_TRUE(symbols.insert(row.symbol).second) << "duplicate symbol";
        EXPECT_FALSE(row.name.empty());
        EXPECT_GT(row.mass, 0.0f);
        EXPECT_GE(row.group, 1);
        EXPECT_LE(row.group, 18);
        EXPECT_GT(row.vdwRadius, 0.0f);
        EXPECT_GT(row.covalentRadius, 0.0f);
        ++perPeriod[row.period];
        EXPECT_EQ(elementNumberFromSymbol(row.symbol), z);
    }
    const int expected[8] = {0, 2, 8, 8, 18, 18, 32, 32};
    for (int p = 1; p <= 7; ++p)
        EXPECT_EQ(perPeriod[p], expected[p]) << "period " << p;
    // The rows past 118 are fillers that share the symbol "Q", which is why the uniqueness check
    // above stops before them.
    for (unsigned z = 119; z < 128; ++z) {
        EXPECT_EQ(elementTable[z].symbol, "Q");
        EXPECT_EQ(elementTable[z].mass, 0.0f);
        EXPECT_EQ(elementTable[z].vdwRadius, 0.0f);
        EXPECT_EQ(elementTable[z].color(), (ColorRgba{0, 0, 0, 1}));
    }
}

TEST(ElementTable, PlacesAndMetalsFollowThePeriodicTable)
{
    struct Case { unsigned z; unsigned period, group; bool metal; };
    // 57 and 71 both sit in group 3 while 72 starts group 4. The pairs 83/84 and 112/113 fix where
    // the metal flag ends in periods 6 and 7.
    const Case cases[] = {{1, 1, 1, false}, {2, 1, 18, false}, {5, 2, 13, false}, {13, 3, 13, true},
                          {26, 4, 8, true}, {32, 4, 14, false}, {57, 6, 3, true}, {71, 6, 3, true},
                          {72, 6, 4, true}, {84, 6, 16, false}, {83, 6, 15, true}, {103, 7, 3, true},
                          {112, 7, 12, true}, {113, 7, 13, false}, {118, 7, 18, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(elementTable[c.z].period, c.period);
        EXPECT_EQ(elementTable[c.z].group, c.group);
        EXPECT_EQ(elementTable[c.z].metal, c.metal);
    }
}

TEST(ElementTable, AnswersNamesSymbolsAndDefaultsByMaskedNumber)
{
    EXPECT_EQ(elementName(0), "Dummy");
    EXPECT_EQ(elementName(1), "Hydrogen");
    EXPECT_EQ(elementName(26), "Iron");
    EXPECT_EQ(elementSymbol(0), "Q");
    EXPECT_EQ(elementSymbol(118), "Og");
    EXPECT_EQ(elementSymbol(128 + 26), "Fe");
    EXPECT_FLOAT_EQ(defaultVdwRadius(200), 2.25f);  // 200 & 127 = 72, hafnium
    EXPECT_FLOAT_EQ(defaultCovalentRadius(8), 0.63f);
    // Number 0 has a colour of its own here, unlike the black filler rows from 119 on.
    EXPECT_EQ(elementDefaultColor(0), colorFromBytes(17, 127, 178));
    // The mass is stored as a float, so the expected value is widened from the same float; the
    // double 1.00794 would not match.
    EXPECT_DOUBLE_EQ(atomicMass(1), static_cast<double>(1.00794f));
    EXPECT_EQ(atomicMass(0), 0.0);
}

TEST(ElementTable, SymbolLookupIgnoresCaseAndRejectsOtherTexts)
{
    struct Case { const char* text; unsigned z; };
    // 0 is the answer both for "Q" and for unknown text, so a caller cannot tell the two apart by
    // the result. " C" shows that blanks are not trimmed.
    const Case cases[] = {{"fE", 26}, {"FE", 26}, {"c", 6}, {"Og", 118}, {"Q", 0}, {"q", 0},
                          {"", 0}, {"Uuo", 0}, {"C1", 0}, {"Xx", 0}, {" C", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(elementNumberFromSymbol(c.text), c.z) << c.text;
}
