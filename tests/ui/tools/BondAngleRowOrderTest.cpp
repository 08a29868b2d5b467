// The Bond Angles list's row order and copy texts on hand-made rows: key order, directions and the
// tie-break, the widths of the aligned text, delimited quoting and the empty results.
#include "ui/tools/BondAngleRowOrder.h"

#include <gtest/gtest.h>

#include "common/TextLines.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using testtext::lines;

using namespace Tolmerand::UI;

// Sorts and prints bond angle rows made by hand, with no structure or window behind them. row()
// fills only the label, the angle and the first bond, and bondOrder() reduces a sorted list to its
// bond ids, so an expected order is a short list of numbers. The first two tests cover sorting,
// including ties and NaN angles; the others compare the copied text character by character or look
// for the parts that matter.
BondAngleRow row(const char* label, double angle, std::uint32_t bond1)
{
    BondAngleRow r;
    r.label = label;
    r.angle = angle;
    r.bondAB = static_cast<entt::entity>(bond1);
    return r;
}

// Each bond id is used once in the ordering test's rows, so the ids returned here identify the
// rows and their positions.
std::vector<std::uint32_t> bondOrder(const std::vector<BondAngleRow>& rows)
{
    std::vector<std::uint32_t> out;
    for (const BondAngleRow& r : rows)
        out.push_back(static_cast<std::uint32_t>(r.bondAB));
    return out;
}

TEST(BondAngleRowOrder, KeysDirectionsAndTieBreak)
{
    // Bonds 5 and 2 share the angle 120.0, which makes the tie-break visible, and "c1" differs
    // from "C1" only in case, which shows that labels compare by bytes.
    const std::vector<BondAngleRow> base = {
        row("O2\u2013C1\u2013O3", 120.0, 5), row("O10\u2013C1\u2013O2", 109.5, 9),
        row("c1\u2013C1\u2013O2", 120.0, 2), row("C1\u2013O2\u2013H1", 104.5, 7),
    };
    // The two-key case at the end of the value sorts shows that a second key comes before the bond
    // tie-break: by label O2 precedes c1, so bond 5 comes before bond 2.
    const struct {
        TableSortSpec spec;
        std::vector<std::uint32_t> bonds;
    } cases[] = {
        {{}, {2, 5, 7, 9}},                                        // no key: ascending first bond
        {{{kBondAngleLabelColumn, true}}, {7, 9, 5, 2}},            // bytes: O10 before O2, C before c
        {{{kBondAngleLabelColumn, false}}, {2, 5, 9, 7}},
        {{{kBondAngleValueColumn, true}}, {7, 9, 2, 5}},            // equal angles: ascending bond
        {{{kBondAngleValueColumn, false}}, {2, 5, 9, 7}},           // still ascending bond between ties
        {{{kBondAngleValueColumn, false}, {kBondAngleLabelColumn, true}}, {5, 2, 9, 7}},
        {{{42, true}}, {2, 5, 7, 9}},                               // an unknown column sorts nothing
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that no case starts from the order the previous one left.
        std::vector<BondAngleRow> rows = base;
        sortBondAngleRows(rows, c.spec);
        EXPECT_EQ(bondOrder(rows), c.bonds) << c.spec.size();
    }
    std::vector<BondAngleRow> none;
    sortBondAngleRows(none, {{kBondAngleLabelColumn, true}});
    EXPECT_TRUE(none.empty());
}

TEST(BondAngleRowOrder, NotANumberAnglesStillSortSafely)
{
    std::vector<BondAngleRow> rows;
    // Every third angle is NaN, 22 of the 64. A plain `<` would call NaN equivalent to each
    // number, which breaks the strict weak ordering std::sort requires. The bond ids fall from 64
    // to 1, so the input is not already in tie-break order.
    for (std::uint32_t i = 0; i < 64; ++i)
        rows.push_back(row("X", i % 3 == 0 ? std::numeric_limits<double>::quiet_NaN() : double(i), 64 - i));
    sortBondAngleRows(rows, {{kBondAngleValueColumn, true}});
    EXPECT_EQ(rows.size(), 64u);
}

TEST(BondAngleListText, AlignedTextWidths)
{
    const std::vector<BondAngleRow> rows = {row("ABC", 104.5, 1), row("AB", 90.0, 2)};
    const std::string text = formatBondAngleList(rows, TableCopyFormat::Text, 3, nullptr);
    const std::vector<std::string> l = lines(text);
    ASSERT_EQ(l.size(), 6u);
    // Both widths equal those of the headings here: "Angle" has 5 characters and "Angle / deg" has
    // 11, more than the labels and numbers need.
    const std::string rule(17, '-');   // W 5 + 1 + V 11
    EXPECT_EQ(l[0], rule);
    EXPECT_EQ(l[1], "Angle Angle / deg");
    EXPECT_EQ(l[2], rule);
    // 3 label characters, 7 spaces and 7 characters of number fill the 17 columns; the next row
    // does it with 2 + 9 + 6.
    EXPECT_EQ(l[3], "ABC" + std::string(7, ' ') + "104.500");
    EXPECT_EQ(l[4], "AB" + std::string(9, ' ') + "90.000");
    EXPECT_EQ(l[5], rule);

    // Precision 8: V = 13, and 180° takes 12 characters right-aligned in it.
    const std::vector<std::string> p8 = lines(formatBondAngleList({row("A", 180.0, 1)}, TableCopyFormat::Text, 8, nullptr));
    EXPECT_EQ(p8[0], std::string(19, '-'));
    // 1 + 6 + 12 = 19: the label column keeps its 5 characters although the label has only one.
    EXPECT_EQ(p8[3], "A      180.00000000");
}

TEST(BondAngleListText, DelimitedFormatsQuoteOnlyWhereNeeded)
{
    const std::vector<BondAngleRow> rows = {row("O1\u2013C1\u2013O2", 120.0, 1), row("C1,2\u2013C3\u2013C4", 90.5, 2),
                                            row("Q\"1\u2013C3\u2013C4", 60.0, 3)};
    // A comma makes the CSV field quoted, and a quote mark inside a label is doubled as well as
    // enclosed. The en dashes need no quoting.
    EXPECT_EQ(formatBondAngleList(rows, TableCopyFormat::CSV, 2, nullptr),
              "angle,value\nO1\u2013C1\u2013O2,120.00\n\"C1,2\u2013C3\u2013C4\",90.50\n\"Q\"\"1\u2013C3\u2013C4\",60.00\n");
    // With tabs as separators the comma label stays bare, but the label with a quote mark is still
    // enclosed and doubled.
    EXPECT_EQ(formatBondAngleList(rows, TableCopyFormat::TSV, 1, nullptr),
              "angle\tvalue\nO1\u2013C1\u2013O2\t120.0\nC1,2\u2013C3\u2013C4\t90.5\n\"Q\"\"1\u2013C3\u2013C4\"\t60.0\n");
}

TEST(BondAngleListText, PredicateAndEmptyResults)
{
    const std::vector<BondAngleRow> rows = {row("A", 10.0, 1), row("B", 20.0, 2)};
    const auto onlyB = [](const BondAngleRow& r) { return r.label == "B"; };
    // The predicate chooses which rows are copied; the null one passed elsewhere keeps them all.
    EXPECT_EQ(formatBondAngleList(rows, TableCopyFormat::TSV, 1, onlyB), "angle\tvalue\nB\t20.0\n");
    const auto nothing = [](const BondAngleRow&) { return false; };
    for (const TableCopyFormat f : {TableCopyFormat::Text, TableCopyFormat::TSV, TableCopyFormat::CSV,
                                    TableCopyFormat::LaTeX, TableCopyFormat::LaTeXBooktabs}) {
        // Rows exist but the predicate rejects them, and the result has to be as empty as for no
        // rows: no heading, rule or table frame.
        EXPECT_EQ(formatBondAngleList(rows, f, 3, nothing), "");
        EXPECT_EQ(formatBondAngleList({}, f, 3, nullptr), "");
    }
    const std::string latex = formatBondAngleList({row("C_1", 90.0, 1)}, TableCopyFormat::LaTeXBooktabs, 1, nullptr);
    EXPECT_NE(latex.find("\\toprule"), std::string::npos);
    // The underscore in the label has to be escaped, because LaTeX rejects a bare one in ordinary
    // text.
    EXPECT_NE(latex.find("C\\_1 & 90.0 \\\\"), std::string::npos);
}

}  // namespace
