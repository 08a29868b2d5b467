// The Bonds list's values apart from the window: type names, the query form, the comparator and
// the copy texts with their column widths and units.
#include "ui/tools/BondListRows.h"

#include <gtest/gtest.h>

#include "common/TextLines.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testtext::lines;

using namespace Tolmerand::UI;

// Checks the bond list's type names, search text, sort order and copied texts on rows built by
// hand. bond() fills a whole row from plain values, so no structure is needed, and the entity id
// doubles as the expected result in the sorting test. The column options decide which optional
// columns are printed and in which unit the length appears.
BondListRow bond(std::uint32_t id, const char* a1, const char* a2, const char* label, float length, std::uint8_t type)
{
    return {static_cast<entt::entity>(id), a1, a2, label, length, type};
}

TEST(BondListRows, TypeNamesAndQuery)
{
    // Numbers with no name of their own, here 0, 7 and 200, read "custom", whereas 255 reads
    // "none".
    const struct {
        int type;
        const char* name;
    } names[] = {{1, "single"}, {2, "double"}, {4, "quad."}, {5, "quint."}, {10, "hydrogen"}, {11, "arom."},
                 {12, "dative"}, {13, "vdW"}, {14, "metallophilic"}, {255, "none"}, {0, "custom"}, {7, "custom"},
                 {200, "custom"}};
    for (const auto& n : names)
        EXPECT_EQ(bondTypeShortName(static_cast<std::uint8_t>(n.type)), n.name) << n.type;

    const std::string label = "C1\u2013C2";
    // Labels join atoms with an en dash, but a keyboard types a hyphen, so the query is converted
    // before the search. Text that already has the en dash passes through unchanged.
    EXPECT_NE(label.find(hyphensToEnDashes("C1-C2")), std::string::npos);
    EXPECT_NE(label.find(hyphensToEnDashes("C1\u2013C2")), std::string::npos);
    EXPECT_EQ(hyphensToEnDashes("--"), "\u2013\u2013");
}

TEST(BondListRows, ComparatorKeysAndTieBreak)
{
    // Bonds 2 and 3 have the same length, 1.54, to show the tie-break, and bond 9 is the only one
    // of type 2.
    const std::vector<BondListRow> base = {
        bond(4, "O1", "C1", "C1\u2013O1", 1.43f, 1), bond(2, "C2", "C1", "C1\u2013C2", 1.54f, 1),
        bond(9, "O2", "C1", "C1\u2013O2", 1.21f, 2), bond(3, "C10", "H1", "C10\u2013H1", 1.54f, 1),
    };
    const auto order = [&](const TableSortSpec& spec) {
        std::vector<BondListRow> rows = base;
        std::sort(rows.begin(), rows.end(), [&](const BondListRow& a, const BondListRow& b) { return bondRowLess(spec, a, b); });
        std::vector<std::uint32_t> ids;
        for (const BondListRow& r : rows)
            ids.push_back(static_cast<std::uint32_t>(r.bond));
        return ids;
    };
    EXPECT_EQ(order({}), (std::vector<std::uint32_t>{2, 3, 4, 9}));
    EXPECT_EQ(order({{kBondAtom1Column, true}}), (std::vector<std::uint32_t>{3, 2, 4, 9}));   // C10 before C2
    EXPECT_EQ(order({{kBondDistanceColumn, true}}), (std::vector<std::uint32_t>{9, 4, 2, 3}));
    // Descending length still lists the tied bonds 2 and 3 by ascending id.
    EXPECT_EQ(order({{kBondDistanceColumn, false}}), (std::vector<std::uint32_t>{2, 3, 4, 9}));
    EXPECT_EQ(order({{kBondTypeColumn, false}, {kBondLabelColumn, true}}), (std::vector<std::uint32_t>{9, 3, 2, 4}));
}

TEST(BondListRows, TextRuleAndRowLengths)
{
    // The longest label, "C2-O12345678", has 12 characters and the longest atom name 9, the first
    // terms of the widths below. Plain hyphens keep bytes and characters equal in number.
    const std::vector<BondListRow> rows = {bond(1, "C1", "C2", "C1-C2", 1.54f, 7),
                                           bond(2, "C2", "O12345678", "C2-O12345678", 1.2f, 255)};
    // The rule lengths come to 22, then 36 with the type column, then 53 with the two atom columns
    // as well.
    const struct {
        BondListColumns columns;
        std::size_t l;
    } cases[] = {
        {{false, false, true}, 12 + 9 + 1},
        {{false, true, true}, 12 + 9 + 1 + 14},
        {{true, true, true}, 12 + 9 + 1 + 14 + 6 + 9 + 2},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> l = lines(formatBondList(rows, TableCopyFormat::Text, 3, c.columns));
        ASSERT_EQ(l.size(), 6u);
        for (const std::size_t rule : {0u, 2u, 5u})
            EXPECT_EQ(l[rule], std::string(c.l, '-'));
        // A row is one character longer than the rule because it ends in a space.
        EXPECT_EQ(l[3].size(), c.l + 1);
        EXPECT_EQ(l[4].size(), c.l + 1);
        EXPECT_EQ(l[3].back(), ' ');
    }
    const std::string typed = formatBondList(rows, TableCopyFormat::Text, 3, {false, true, true});
    EXPECT_NE(typed.find("custom"), std::string::npos);
    EXPECT_NE(typed.find("none"), std::string::npos);
}

TEST(BondListRows, DelimitedTextsUnitsAndQuoting)
{
    const std::vector<BondListRow> rows = {bond(1, "C1", "C2", "C1\u2013C2", 1.54f, 1),
                                           bond(2, "C,3", "O1", "C,3\u2013O1", 1.2f, 2)};
    // With the last option off, lengths are printed a hundredfold, Å as pm: 1.54 becomes 154.000.
    // With it on, as in the TSV check, the stored number is printed as it is.
    EXPECT_EQ(formatBondList(rows, TableCopyFormat::CSV, 3, {true, true, false}),
              "atom1,atom2,bond,distance,type\nC1,C2,C1\u2013C2,154.000,single\n\"C,3\",O1,\"C,3\u2013O1\",120.000,double\n");
    EXPECT_EQ(formatBondList(rows, TableCopyFormat::TSV, 2, {false, false, true}),
              "bond\tdistance\nC1\u2013C2\t1.54\nC,3\u2013O1\t1.20\n");
    // No rows give an empty text in these formats, without a heading or rules.
    for (const TableCopyFormat f : {TableCopyFormat::Text, TableCopyFormat::TSV, TableCopyFormat::CSV, TableCopyFormat::LaTeX})
        EXPECT_EQ(formatBondList({}, f, 3, {}), "");
}

}  // namespace
