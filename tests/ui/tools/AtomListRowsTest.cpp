// The Atoms list's values apart from the window: which coordinates a row shows under which titles
// (also with components missing), the fraction cells, the comparator and the copy texts.
#include "ui/tools/AtomListRows.h"

#include "../../scene/SceneFixture.h"
#include "scene/Components.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/atoms/AtomManager.h"

#include <gtest/gtest.h>

#include "common/TextLines.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using testtext::lines;

using namespace Tolmerand::UI;

// Checks how an atom becomes a list row and how rows are ordered and printed, without a window.
// The fixture creates atoms in a structure, attaches components through put() and turns an atom
// into a row through read(); the plain tests below it fill rows by hand. A row keeps the shown
// coordinates, the sort key and the Cartesian position apart, and much of the checking is that
// these are not mixed up. put() and read() lock the structure themselves, so a test must not hold
// its lock while calling them.
class AtomListRowsTest : public ::testing::Test
{
protected:
    entt::entity atom(const char* name, std::array<double, 3> xyz)
    {
        return s.atomManager.createAtom(8, xyz, name, AtomKind::SceneAtom).entity;
    }
    template <class C>
    void put(entt::entity e, C c)
    {
        std::unique_lock hold(s.lock);
        // Replaces as well as adds, because createAtom may already have given the atom this
        // component.
        s.registry.emplace_or_replace<C>(e, c);
    }
    AtomListRow read(entt::entity e, int mode, bool cartesian)
    {
        AtomListRow row;
        std::shared_lock hold(s.lock);
        EXPECT_TRUE(readAtomListRow(s, e, mode, cartesian, row));
        return row;
    }

    scenetest::Document document;
    // Initialised from `document`, so it has to stay declared after it.
    Structure& s = document.add();
};

TEST_F(AtomListRowsTest, CoordinatesFollowTheTitlesAndMissingComponentsReadZero)
{
    const entt::entity a = atom("O1", {1.0, 2.0, 3.0});
    // No cell: the titles read Å whatever the option, and the values are Cartesian too.
    EXPECT_TRUE(atomListShowsCartesian(false, false));
    EXPECT_FALSE(atomListShowsCartesian(false, true));
    const AtomListRow cartesian = read(a, 0, atomListShowsCartesian(false, false));
    EXPECT_EQ(cartesian.shown, (std::array<double, 3>{1.0, 2.0, 3.0}));
    // Fractional values asked of an atom without a fractional component: zeros, no stray read.
    {
        // The braces end the exclusive lock before read() asks for a shared lock on the same
        // mutex.
        std::unique_lock hold(s.lock);
        s.registry.remove<Scene::FractionalCoordinateComponent>(a);
    }
    const AtomListRow fractional = read(a, 0, false);
    EXPECT_EQ(fractional.shown, (std::array<double, 3>{0.0, 0.0, 0.0}));
    EXPECT_EQ(fractional.cartesian, (std::array<double, 3>{1.0, 2.0, 3.0}));

    AtomListRow none;
    std::shared_lock hold(s.lock);
    // Called directly because read() expects success; a null entity has to be refused rather than
    // looked up in the registry.
    EXPECT_FALSE(readAtomListRow(s, entt::null, 0, true, none));
}

TEST_F(AtomListRowsTest, AsymmetricUnitModeAddsTheCellShiftButSortsByTheStoredValue)
{
    // A right-angled cell keeps the sums simple: a shift of one cell along the first axis adds 1
    // to the fractional x and 4 to the Cartesian x.
    scenetest::setCell(s, 4, 5, 6, 90, 90, 90);
    const entt::entity a = atom("O1", {1.0, 2.5, 3.0});
    put(a, Scene::FractionalCoordinateComponent{0.25, 0.5, 0.5});
    put(a, Scene::CellShiftComponent{1, 0, 0});
    const AtomListRow f = read(a, kAsymmetricUnitMode, false);
    // 0.25 + 1 = 1.25, printed as 5/4; the sort key below stays at the stored 0.25.
    EXPECT_EQ(atomCoordinateCell(f.shown[0], 3, true), "5/4");
    EXPECT_EQ(atomCoordinateCell(f.shown[1], 3, true), "1/2");
    EXPECT_EQ(f.sortKey[0], 0.25);
    const AtomListRow c = read(a, kAsymmetricUnitMode, true);
    // 1.0 + 1 × 4 = 5.0, while z has no shift and stays at 3.0.
    EXPECT_NEAR(c.shown[0], 5.0, 1e-12);
    EXPECT_NEAR(c.shown[2], 3.0, 1e-12);
    EXPECT_EQ(c.sortKey[0], 1.0);
    EXPECT_EQ(read(a, 0, false).shown[0], 0.25);   // other modes add no shift

    // 0.1234 is not close enough to a simple fraction, so it falls back to three decimals even
    // with fractions on.
    EXPECT_EQ(atomCoordinateCell(0.1234, 3, true), "0.123");
    EXPECT_EQ(atomCoordinateCell(0.5, 3, false), "0.500");
}

TEST(AtomListRows, ComparatorKeysAndFinalKey)
{
    std::vector<AtomListRow> rows(3);
    // Entity ids 7, 2, 5 and atom ids 3, 9, 1 rank the rows differently, so the result shows which
    // final key was used. The second coordinate triple is the sort key: O2 and O10 tie at x = 0.5
    // and C1 has 0.1.
    rows[0] = {static_cast<entt::entity>(7), 3, 8, "O2", {}, {0.5, 0, 0}, {}, "4e", true, 0.5f};
    rows[1] = {static_cast<entt::entity>(2), 9, 8, "O10", {}, {0.5, 0, 0}, {}, "", false, 1.0f};
    rows[2] = {static_cast<entt::entity>(5), 1, 8, "C1", {}, {0.1, 0, 0}, {}, "2a", true, 1.0f};
    const auto order = [&](const TableSortSpec& spec, bool byAtomId) {
        std::vector<AtomListRow> r = rows;
        std::sort(r.begin(), r.end(), [&](const AtomListRow& a, const AtomListRow& b) { return atomRowLess(spec, a, b, byAtomId); });
        std::string labels;
        for (const AtomListRow& row : r)
            labels += row.label + " ";
        return labels;
    };
    // Without sort keys the final key decides alone: entities 2, 5, 7 give O10 C1 O2, and atom ids
    // 1, 3, 9 in the next check give C1 O2 O10.
    EXPECT_EQ(order({}, false), "O10 C1 O2 ");
    EXPECT_EQ(order({}, true), "C1 O2 O10 ");
    EXPECT_EQ(order({{kAtomLabelColumn, true}}, false), "C1 O10 O2 ");
    // Descending applies to the key only: O10 and O2 tie at 0.5 and still follow ascending entity,
    // 2 before 7.
    EXPECT_EQ(order({{kAtomXColumn, false}}, false), "O10 O2 C1 ");
    // An empty Wyckoff text sorts before "2a" and "4e" in ascending order.
    EXPECT_EQ(order({{kAtomWyckoffColumn, true}}, false), "O10 C1 O2 ");
    // O2 leads with 0.5; the other two tie at 1.0, so the second key, label descending, puts O10
    // before C1.
    EXPECT_EQ(order({{kAtomSofColumn, true}, {kAtomLabelColumn, false}}, false), "O2 O10 C1 ");
}

TEST(AtomListRows, CopyTextsAndTheirOptionalColumns)
{
    AtomListRow with{static_cast<entt::entity>(1), 1, 8, "O1", {0.5, 0.25, 0.125}, {}, {1, 2, 3}, "4e", true, 0.5f};
    AtomListRow without{static_cast<entt::entity>(2), 2, 1, "H,1", {0.1, 0.2, 0.3}, {}, {4, 5, 6}, "", false, 1.0f};

    // One row with a value is enough to bring in an optional column. The second row then has an
    // empty wyckoff field but still prints its occupancy of 1.000. Its comma needs no quotes in a
    // tab-separated text.
    EXPECT_EQ(formatAtomList({with, without}, TableCopyFormat::TSV, 3, {false, true, true}),
              "atom\tx\ty\tz\twyckoff\tsof\nO1\t0.500\t0.250\t0.125\t4e\t0.500\nH,1\t0.100\t0.200\t0.300\t\t1.000\n");
    // Both optional columns are requested, but the only row has neither value, so their headings
    // are left out too.
    EXPECT_EQ(formatAtomList({without}, TableCopyFormat::CSV, 2, {true, true, true}),
              "atom,x,y,z\n\"H,1\",0.10,0.20,0.30\n");
    // The first line is the atom count and the second is blank. The symbols come from atomic
    // numbers 8 and 1, not from the labels, and the positions are the Cartesian ones, not those
    // shown in the list.
    EXPECT_EQ(formatAtomList({with, without}, TableCopyFormat::XyzFile, 1, {false, true, true}),
              "2\n\nO 1.0 2.0 3.0\nH 4.0 5.0 6.0\n");

    const std::vector<std::string> text = lines(formatAtomList({with, without}, TableCopyFormat::Text, 3, {false, true, true}));
    ASSERT_EQ(text.size(), 6u);
    // The widths add up to 8 + 27 + 8 + 9 = 52, and the rule is three dashes longer, 55.
    const std::size_t l = 8 + (9 + 18) + 8 + 9;
    EXPECT_EQ(text[0], std::string(l + 3, '-'));
    EXPECT_EQ(text[1].substr(0, 9), "Atom     ");
    EXPECT_NE(text[1].find("X / a"), std::string::npos);
    EXPECT_EQ(text[3].substr(text[3].size() - 15), "      4e  0.500");
    // Unlike the delimited copy, the aligned text leaves the occupancy blank for an atom that has
    // none, instead of printing 1.000.
    EXPECT_EQ(text[4].substr(text[4].size() - 10), std::string(10, ' '));   // five spaces each
    for (const TableCopyFormat f : {TableCopyFormat::Text, TableCopyFormat::TSV, TableCopyFormat::XyzFile})
        EXPECT_EQ(formatAtomList({}, f, 3, {}), "");
}

}  // namespace

namespace {

// The record sort gives the comparator's order: ties on the first key, labels sharing their first
// eight bytes, NaN coordinates, both final keys and both directions.
TEST(AtomListRows, SortingThroughRecordsKeepsTheComparatorsOrder)
{
    using namespace Tolmerand::UI;
    std::vector<AtomListRow> rows;
    // "LongLabel2" and "LongLabel10" agree in their first nine bytes, so a comparison of eight
    // must go on to the full text. The empty and the repeated labels add further ties.
    const char* const labels[] = {"O1", "O10", "LongLabel2", "LongLabel10", "C", "LongLabel2", "", "O1"};
    for (std::uint32_t i = 0; i < 64; ++i) {
        AtomListRow r;
        r.atom = static_cast<entt::entity>(1000 - i * 7);
        // 37 and 64 have no common factor, so the 64 atom ids are distinct, as are the entity ids.
        // Either final key therefore leaves one possible order, which the comparison of two
        // separate sorts needs.
        r.atomId = (i * 37) % 64;
        r.label = labels[i % 8];
        r.wyckoff = i % 3 == 0 ? "" : (i % 3 == 1 ? "4e" : "2a");
        // The first key repeats every five rows; the second is NaN for i = 0, 11, 22, 33, 44 and
        // 55, and a number from 0 to 3 elsewhere.
        r.sortKey = {double(i % 5), i % 11 == 0 ? std::numeric_limits<double>::quiet_NaN() : double(i % 4), 0.5};
        r.occupancy = i % 2 ? 0.5f : 1.0f;
        rows.push_back(r);
    }
    const TableSortSpec specs[] = {
        {},
        {{kAtomLabelColumn, true}},
        {{kAtomLabelColumn, false}},
        {{kAtomXColumn, true}},
        {{kAtomXColumn + 1, false}},
        {{kAtomWyckoffColumn, true}, {kAtomXColumn, false}},
        {{kAtomSofColumn, false}, {kAtomLabelColumn, true}},
    };
    for (const TableSortSpec& spec : specs) {
        for (const bool byAtomId : {false, true}) {
            // The reference order comes from sorting the full rows with atomRowLess; the function
            // under test has to return the same entities.
            std::vector<AtomListRow> expected = rows;
            std::sort(expected.begin(), expected.end(),
                      [&](const AtomListRow& a, const AtomListRow& b) { return atomRowLess(spec, a, b, byAtomId); });
            std::vector<entt::entity> order;
            for (const AtomListRow& r : expected)
                order.push_back(r.atom);
            EXPECT_EQ(sortAtomRows(rows, spec, byAtomId), order) << spec.size() << " keys, by atom id " << byAtomId;
        }
    }
}

}  // namespace
