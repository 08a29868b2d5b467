// Values with uncertainties, CIF markup and site symbols.
#include "io/import/cif/CifSyntax.h"

#include <gtest/gtest.h>

namespace {

// The digits in brackets count in units of the last decimal written, so 1.234(5) gives 5 x 0.001 =
// 0.005 and 0.1(12) gives 12 x 0.1 = 1.2. A lone "." succeeds with zeros, while empty text fails.
TEST(CifSyntax, ParseValueWithEsdTable)
{
    struct Case
    {
        std::string_view text;
        bool ok;
        double value;
        double esd;
    };
    const Case cases[] = {
        {"0.25", true, 0.25, 0.0},     {"1.234(5)", true, 1.234, 0.005}, {"12(3)", true, 12, 3},
        {"0.1(12)", true, 0.1, 1.2},   {"1.5e2(3)", true, 150, 0.003},   {".", true, 0, 0},
        {"1.0(-3)", false, 1.0, 0.0},  {"", false, 0, 0},                {"5.4307(2)", true, 5.4307, 0.0002},
        {"1.(2)", true, 1.0, 2.0},
    };
    for (const Case& c : cases) {
        // No row expects -7, so an output left unwritten fails the comparison. This covers failing
        // rows too: "1.0(-3)" answers false but still yields 1.0 and 0.
        double v = -7, e = -7;
        EXPECT_EQ(parseValueWithEsd(c.text, v, e), c.ok) << c.text;
        EXPECT_NEAR(v, c.value, 1e-12) << c.text;
        EXPECT_NEAR(e, c.esd, 1e-12) << c.text;
    }
    // Malformed brackets answer false and leave the outputs as they were.
    for (std::string_view bad : {"0.25(", "0.25)", "(3)", "1.0()", "1.0(3)x", ")1(", "1)(2"}) {
        double v = -7, e = -7;
        EXPECT_FALSE(parseValueWithEsd(bad, v, e)) << bad;
        EXPECT_EQ(v, -7) << bad;
        EXPECT_EQ(e, -7) << bad;
    }
}

TEST(CifSyntax, TranslateMarkup)
{
    // C++ escaping halves the backslashes, so the input holds two before "db"; the space ending
    // the code is consumed with it.
    EXPECT_EQ(translateCifMarkup("C\\\\db O"), "C=O");
    EXPECT_EQ(translateCifMarkup("\\a-quartz"), "\u03B1-quartz");
    EXPECT_EQ(translateCifMarkup("\\A"), "\u0391");
    EXPECT_EQ(translateCifMarkup("cm^3^"), "cm\u00B3");
    EXPECT_EQ(translateCifMarkup("Fe\\%"), "Fe\u00B0");
    // The longer code must win here, otherwise the result would be a degree sign followed by "A".
    EXPECT_EQ(translateCifMarkup("\\%A"), "\u00C5");
    EXPECT_EQ(translateCifMarkup("1---2 3--4 +-1 -+1"), "1\u20132 3\u20134 \u00B11 \u22131");
    // Unknown codes keep their backslash.
    EXPECT_EQ(translateCifMarkup("\\j \\v"), "\\j \\v");
    EXPECT_EQ(translateCifMarkup("plain text"), "plain text");
    EXPECT_EQ(translateCifMarkup("AFIX 43 -1.2 +0.5 ^4 -"), "AFIX 43 -1.2 +0.5 ^4 -");  // signs, no codes
    EXPECT_EQ(translateCifMarkup("-1.2 then a\\b"), "-1.2 then a\u03B2");              // one late code
}

TEST(CifSyntax, SingleLineValueRule)
{
    EXPECT_EQ(cifSingleLineValue("  'rock salt' # mineral"), "rock salt");
    EXPECT_EQ(cifSingleLineValue(" rock salt"), "rock salt");
    // The quote after "a" does not close the value although a space follows; the text runs to the
    // last quote.
    EXPECT_EQ(cifSingleLineValue(" 'a' b 'c'"), "a' b 'c");
    EXPECT_EQ(cifSingleLineValue(" 'unclosed"), "'unclosed");
    EXPECT_EQ(cifSingleLineValue(" ''"), "");
}

TEST(CifSyntax, ElementFromSiteSymbol)
{
    struct Case
    {
        std::string_view symbol;
        // 0 means that no element was recognised.
        int z;
        int hydrogens;
    };
    // Two-letter symbols win over one-letter ones whatever their case, so "CA1" is calcium, not
    // carbon.
    const Case cases[] = {{"C12", 6, 0}, {"Cl3", 17, 0}, {"OW1", 8, 0}, {"WAT5", 8, 2},
        {"Fe2+", 26, 0}, {"Fe+3", 26, 0}, {"O-", 8, 0}, {"OH", 8, 1}, {"OH2", 8, 2}, {"CA1", 20, 0},
        {"Fe3+", 26, 0}, {"Na", 11, 0}, {"Xx", 0, 0}, {"1C", 0, 0}, {"wat", 8, 2}, {"Fe0", 26, 0}};
    for (const Case& c : cases) {
        const SiteElement e = elementFromSiteSymbol(c.symbol);
        EXPECT_EQ(e.element, c.z) << c.symbol;
        EXPECT_EQ(e.attachedHydrogens, c.hydrogens) << c.symbol;
    }
}

}  // namespace
