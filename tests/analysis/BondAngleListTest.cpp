// The bond-angle list against angles known by geometry: how many rows bond stars give, the row
// order and labels, degenerate geometry, and the states for too few and too many bonds.
#include "analysis/BondAngleList.h"

#include "../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomManager.h"
#include "scene/PoolResortCommands.h"
#include "scene/Structure.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

class BondAngleListTest : public ::testing::Test
{
protected:
    entt::entity atom(const std::string& name, std::array<double, 3> p, std::uint8_t element = 6)
    {
        return s.atomManager.createAtom(element, p, name, AtomKind::SceneAtom).entity;
    }
    void bond(entt::entity a, entt::entity b, std::uint8_t type = 1)
    {
        ASSERT_TRUE(s.bondManager->createBond(a, b, type, BondCreationMode::Raw).isValid());
    }
    const std::vector<BondAngleRow>& update()
    {
        (void)sortPoolsIfRequested(s);
        updateBondAngleList(s.bondAngleJob);
        return s.bondAngleJob.rows;
    }

    scenetest::Document document;
    Structure& s = document.add();
};

TEST_F(BondAngleListTest, StarsOfBondsGiveOneRowPerPairAtTheCentre)
{
    // A tetrahedral centre: 4 bonds give 6 angles of 109.47°, every one at the centre.
    const entt::entity c = atom("C1", {0, 0, 0});
    const std::array<std::array<double, 3>, 4> ends = {{{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}};
    std::vector<entt::entity> h;
    for (std::size_t i = 0; i < ends.size(); ++i)
        h.push_back(atom(std::string("H").append(std::to_string(i + 1)), ends[i], 1));
    for (std::size_t i = 0; i < 3; ++i)
        bond(c, h[i]);
    EXPECT_EQ(update().size(), 3u);
    bond(h[3], c);
    const std::vector<BondAngleRow>& rows = update();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(s.bondAngleJob.state, BondAngleListState::Listed);
    EXPECT_FALSE(s.bondAngleJob.isDirty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].atomB, c);
        EXPECT_NEAR(rows[i].angle, 109.4712206, 1e-6);
        EXPECT_LT(static_cast<std::uint32_t>(rows[i].atomA), static_cast<std::uint32_t>(rows[i].atomC));
        if (i > 0) {
            EXPECT_FALSE(bondAngleRowLess(rows[i], rows[i - 1]));
        }
    }
}

TEST_F(BondAngleListTest, LabelsOrderAndDegenerateGeometry)
{
    // O1–H1···O2 in a line: 180°, the hydrogen bond dotted, the lower entity first.
    const entt::entity o1 = atom("O1", {0, 0, 0}, 8);
    const entt::entity h1 = atom("H1", {1, 0, 0}, 1);
    const entt::entity o2 = atom("O2", {2.8, 0, 0}, 8);
    const entt::entity far1 = atom("X1", {9, 9, 9});
    const entt::entity far2 = atom("", {9, 9, 9});   // unlabelled and on top of X1
    const entt::entity far3 = atom("X3", {9, 9, 10});
    bond(h1, o2, 10);        // hydrogen bond listed first: the row is the same
    bond(o1, h1);
    bond(o1, h1);            // a second entity joining O1 and H1 adds no row
    const std::vector<BondAngleRow>& rows = update();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "O1\u2013H1\u00b7\u00b7\u00b7O2");
    EXPECT_EQ(rows[0].atomA, o1);
    EXPECT_EQ(rows[0].atomC, o2);
    EXPECT_NEAR(rows[0].angle, 180.0, 1e-9);

    bond(far1, far2);        // shares no atom with the chain
    bond(far2, far3, 255);
    const std::vector<BondAngleRow>& more = update();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[1].label, "X1\u2013\u2013X3");
    EXPECT_NEAR(more[1].angle, 90.0, 1e-9);   // a zero vector makes the cosine 0
}

TEST_F(BondAngleListTest, TooFewAndTooManyBondsLeaveAnEmptyListWithItsReason)
{
    EXPECT_TRUE(update().empty());
    EXPECT_EQ(s.bondAngleJob.state, BondAngleListState::TooFewBonds);
    const entt::entity a = atom("A", {0, 0, 0});
    const entt::entity b = atom("B", {1, 0, 0});
    bond(a, b);
    EXPECT_TRUE(update().empty());
    EXPECT_EQ(s.bondAngleJob.state, BondAngleListState::TooFewBonds);

    // A chain of kMaxBondAngleBonds + 1 bonds: no rows, but a state a window can show.
    std::vector<std::uint8_t> elements(kMaxBondAngleBonds + 1, 6);
    std::vector<std::array<double, 3>> positions;
    for (std::size_t i = 0; i < elements.size(); ++i)
        positions.push_back({1.5 * static_cast<double>(i), 5, 0});
    std::vector<entt::entity> chain;
    for (std::size_t i = 0; i < elements.size(); ++i)
        chain.push_back(s.atomManager.createAtom(6, positions[i], "", AtomKind::SceneAtom).entity);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        bond(chain[i], chain[i + 1]);
    EXPECT_TRUE(update().empty());
    EXPECT_EQ(s.bondAngleJob.state, BondAngleListState::TooManyBonds);
}

TEST_F(BondAngleListTest, ManyTasksGiveTheSameListAsTheGeometry)
{
    // 300 three-bond stars (900 bonds, spread over several ranges and tasks): 3 rows each.
    for (int star = 0; star < 300; ++star) {
        const double x = 10.0 * star;
        const entt::entity centre = atom("", {x, 0, 0});
        for (const std::array<double, 3>& d : {std::array<double, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})
            bond(centre, atom("", {x + d[0], d[1], d[2]}));
    }
    const std::vector<BondAngleRow>& rows = update();
    ASSERT_EQ(rows.size(), 900u);
    for (const BondAngleRow& row : rows)
        EXPECT_NEAR(row.angle, 90.0, 1e-9);
}

} // namespace
