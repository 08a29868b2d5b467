// Parsing of Gaussian cube text: header rules, atoms, values, refusals of hostile headers.
#include "io/import/volumetric/CubeFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds the line break after line3 only; axes and rest must bring their own. The blank at the end
// of the title is deliberate, as HeaderAndAtoms expects the note without it.
std::string cube(const std::string& line3, const std::string& axes, const std::string& rest)
{
    return "title line \nsecond\n" + line3 + "\n" + axes + rest;
}

// Two points on each axis make a grid of 2 × 2 × 2 = 8 values, the count the tests below rely on.
const std::string kAxes2 = "2 0.2 0.0 0.0\n2 0.0 0.2 0.0\n2 0.0 0.0 0.2\n";

// The negative count -2 means two atoms followed by a data-set line. Lengths are converted from
// bohr to ångström, so 1.889726 × 0.529177210544 gives the 1.0 expected for the first atom.
TEST(CubeFile, HeaderAndAtoms)
{
    CubeData d;
    const std::string text = cube("-2 0.0 0.0 1.0 1", kAxes2,
        "6 6.000000 0.0 0.0 1.889726\n8 0.0 0.0 0.0 0.0\n1 3\n1 2 3 4\n5 6 7 8\n");
    const CubeParseOutcome o = parseCubeText(text, d);
    ASSERT_EQ(o.status, CubeParseStatus::Ok) << o.error;
    EXPECT_EQ(d.note, "title line");
    ASSERT_EQ(d.atoms.size(), 2u);
    EXPECT_EQ(d.atoms[0].element, 6);
    EXPECT_NEAR(d.atoms[0].position[2], 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(d.atoms[0].charge, 6.0);
    // A charge of zero in the file is kept and not replaced by the atomic number 8.
    EXPECT_DOUBLE_EQ(d.atoms[1].charge, 0.0);
    EXPECT_NEAR(d.origin[2], 0.529177210544, 1e-12);
    EXPECT_NEAR(d.steps[1][1], 0.2 * 0.529177210544, 1e-12);
    EXPECT_EQ(d.flags[14], 1);
    EXPECT_EQ(d.flags[0], 1);
    EXPECT_EQ(d.flags[30], 1);
    EXPECT_EQ(d.flags[19], 1);
    EXPECT_TRUE(o.warning.empty());
    // The data-set line "1 3" was skipped, so the values start at 1.
    EXPECT_EQ(d.values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// One CubeData is reused for all the parses, so each call must also overwrite what the previous
// one left.
TEST(CubeFile, ValueCountsAndNumberForms)
{
    CubeData d;
    // Eight values over any number of lines fill the grid.
    ASSERT_EQ(parseCubeText(cube("0 0 0 0", kAxes2, "1\n2 3\n\n4 5 6 7 8\n"), d).status, CubeParseStatus::Ok);
    EXPECT_EQ(d.flags[19], 1);

    // Seven values still load, with the warning, and byte 19 clear.
    const CubeParseOutcome seven = parseCubeText(cube("0 0 0 0", kAxes2, "0.1 0.2 0.3 0.4 0.5 0.6 0.7\n"), d);
    ASSERT_EQ(seven.status, CubeParseStatus::Ok);
    // Flag 19 marks a complete grid. It was 1 after the parse before, so the 0 also shows that the
    // flags are reset.
    EXPECT_EQ(d.flags[19], 0);
    EXPECT_EQ(seven.warning,
        "The volumetric data are incomplete: 7 of 8 values were read; the missing values are 0.");
    // The previous parse stored 8 in this place, so the 0 is a fresh fill and not a leftover.
    EXPECT_EQ(d.values[7], 0.0);

    // A line of 40 numbers contributes its first 32 only.
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "1.0E-05 ";
    ASSERT_EQ(parseCubeText(cube("0 0 0 0", kAxes2, forty + "\n"), d).status, CubeParseStatus::Ok);
    // Counts the numbers taken from the text, not the grid points: 32 here, although the grid
    // holds only 8.
    EXPECT_EQ(d.valuesRead, 32u);
    EXPECT_DOUBLE_EQ(d.values[0], 1e-5);

    ASSERT_EQ(parseCubeText(cube("0 0 0 0", kAxes2, "1.0D-05 2 3 4 5 6 7 8\n"), d).status, CubeParseStatus::Ok);
    // The number ends at the letter D, so 1.0D-05 gives 1.0, unlike the E form above, and the line
    // still counts as eight values.
    EXPECT_DOUBLE_EQ(d.values[0], 1.0);

    // Header complete, no values: success with the warning.
    const CubeParseOutcome none = parseCubeText(cube("0 0 0 0", kAxes2, ""), d);
    // No values at all gives Truncated, whereas seven of eight above still gives Ok with a
    // warning.
    EXPECT_EQ(none.status, CubeParseStatus::Truncated);
}

// Separates two ways of ending without a grid: Failed carries a message naming the part that could
// not be parsed, while Truncated leaves the error empty.
TEST(CubeFile, Failures)
{
    struct Case
    {
        std::string text;
        CubeParseStatus status;
        std::string error;
    };
    const std::string g = "Error while parsing the grid dimensions.";
    // An axis needs at least 2 points, so 1 and -40 are refused. The atom number must be an
    // integer, so 6.0 fails. The 2000 × 2000 × 2 case asks for eight million values from a text
    // holding three. A second atom that is not there is Failed, but a text ending before its
    // data-set line is Truncated.
    const Case cases[] = {
        {cube("2 0.0 0.0", kAxes2, "1 2\n"), CubeParseStatus::Failed, "Error while parsing the origin."},
        {cube("x 0 0 0", kAxes2, "1\n"), CubeParseStatus::Failed, "Error while parsing the origin."},
        {cube("0 0 0 0", "1 0.2 0 0\n2 0 0.2 0\n2 0 0 0.2\n", "1\n"), CubeParseStatus::Failed, g},
        {cube("0 0 0 0", "-40 0.2 0 0\n2 0 0.2 0\n2 0 0 0.2\n", "1\n"), CubeParseStatus::Failed, g},
        {cube("0 0 0 0", "2 0.2 0 0\n2 0 0.2 0\n", ""), CubeParseStatus::Failed, g},
        {cube("1 0 0 0", kAxes2, "6.0 0 0 0 0\n1 2 3 4 5 6 7 8\n"), CubeParseStatus::Failed,
            "Error while parsing the atom data."},
        {cube("2 0 0 0", kAxes2, "6 0.0000 0.0000 0.0000 0.0000\n"), CubeParseStatus::Failed,
            "Error while parsing the atom data."},
        {cube("0 0 0 0", kAxes2, "1 2 x 4 5 6 7 8\n"), CubeParseStatus::Failed, "Error while parsing the volumetric data."},
        // 100000^3 points in a file of a few hundred bytes: refused before anything is allocated.
        {cube("0 0 0 0", "100000 0.2 0 0\n100000 0 0.2 0\n100000 0 0 0.2\n", "1 2 3\n"),
            CubeParseStatus::Failed, g},
        {cube("0 0 0 0", "2000 0.2 0 0\n2000 0 0.2 0\n2 0 0 0.2\n", "1 2 3\n"), CubeParseStatus::Failed, g},
        {"", CubeParseStatus::Truncated, ""},
        {"title\n", CubeParseStatus::Truncated, ""},
        {"title\ncomment\n", CubeParseStatus::Truncated, ""},
        {"title\ncomment\n0 0 0 0\n", CubeParseStatus::Truncated, ""},
        {cube("-1 0 0 0", kAxes2, "6 0.0000 0.0000 0.0000 0.0000\n"), CubeParseStatus::Truncated, ""},
    };
    for (const Case& c : cases) {
        CubeData d;
        const CubeParseOutcome o = parseCubeText(c.text, d);
        EXPECT_EQ(o.status, c.status) << c.text;
        EXPECT_EQ(o.error, c.error) << c.text;
    }
}

// Element numbers outside 0 to 118 do not fail the parse; they move to the nearer end, so 150
// becomes 118 and -3 becomes 0.
TEST(CubeFile, ElementNumbersAreClamped)
{
    CubeData d;
    ASSERT_EQ(parseCubeText(cube("2 0 0 0", kAxes2, "150 0 0 0 0\n-3 0 0 0 0\n1 2 3 4 5 6 7 8\n"), d).status,
        CubeParseStatus::Ok);
    EXPECT_EQ(d.atoms[0].element, 118);
    EXPECT_EQ(d.atoms[1].element, 0);
}

}  // namespace
