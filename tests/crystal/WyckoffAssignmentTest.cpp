// Wyckoff positions of asymmetric-unit atoms and the normalisation of their coordinates.
#include "crystal/WyckoffAssignment.h"

#include <gtest/gtest.h>

#include <string>

#include "PeriodicFixture.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"

namespace {

using periodictest::addAtom;
using periodictest::setCell;

std::string symbolOf(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return std::string(AtomEntity(&s, e).getWyckoffSymbol());
}

std::string siteSymmetryOf(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return std::string(AtomEntity(&s, e).getWyckoffSiteSymmetry());
}

TEST(WyckoffAssignment, MostSpecialPositionWins)
{
    struct Case {
        unsigned code;
        std::array<double, 3> f;
        const char* symbol;
        const char* siteSymmetry;
    };
    const Case cases[] = {
        {200, {0.5, 0.5, 0.5}, "1h", "-1"},
        {200, {0.1, 0.2, 0.3}, "2i", "1"},
        {200, {0.0, 0.0, 1.0}, "1a", "-1"},   // a lattice translation away from (0, 0, 0)
        {1400, {0.0, 0.0, 0.0}, "2a", "-1"},
        {1400, {0.25, 0.1, 0.3}, "4e", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.symbol);
        scenetest::Document doc;
        Structure& s = doc.add();
        setCell(s, c.code, 5, 6, 7, 90, c.code == 1400 ? 100 : 90, 90);
        const AtomEntity atom = addAtom(s, 6, c.f);
        periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
        EXPECT_TRUE(AssignWyckoffPositionsCommand().execute(s));
        EXPECT_EQ(symbolOf(s, atom.entity), c.symbol);
        EXPECT_EQ(siteSymmetryOf(s, atom.entity), c.siteSymmetry);
    }
}

TEST(WyckoffAssignment, RefusalsChangeNothing)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 101, 5, 6, 7);   // "A 1" has no Wyckoff data
    const AtomEntity atom = addAtom(s, 6, {0.1, 0.2, 0.3});
    periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    EXPECT_FALSE(assignWyckoffPositions(s));
    EXPECT_EQ(symbolOf(s, atom.entity), "");

    Structure& flat = doc.add();   // default cell, code 0
    EXPECT_FALSE(AssignWyckoffPositionsCommand().execute(flat));
    EXPECT_FALSE(UpdateFractionalCoordinatesCommand().execute(flat));
}

TEST(WyckoffAssignment, SnapTable)
{
    const std::pair<double, double> cases[] = {
        {0.3334, 1.0 / 3.0}, {0.3340, 0.334}, {0.9996, 0.0}, {0.12480, 0.125}, {0.4999, 0.5},
        {0.0004, 0.0},       {0.7, 0.7},      {0.9166, 11.0 / 12.0},
    };
    for (const auto& [in, out] : cases)
        EXPECT_DOUBLE_EQ(snapFractionalComponent(in), out) << in;
}

TEST(WyckoffAssignment, NormalisationWrapsSnapsAndRecordsTheShift)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 4, 5, 6);
    const AtomEntity outside = addAtom(s, 6, {1.2498, -0.0002, 0.4999});
    const AtomEntity nearOne = addAtom(s, 8, {0.9999, 0.5, 0.5});
    const AtomEntity shifted = addAtom(s, 8, {2.1, 0.5, 0.5});
    {
        std::unique_lock hold(s.lock);
        AtomEntity(shifted).setCellShift({7, 0, 0});   // an existing shift is kept
    }
    periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    ASSERT_FALSE(periodictest::list(s, &EntityLists::allUnitCellAtoms).empty());

    EXPECT_TRUE(UpdateFractionalCoordinatesCommand().execute(s));
    std::shared_lock hold(s.lock);
    const auto f = AtomEntity(outside).getFractionalCoordinate();
    EXPECT_DOUBLE_EQ(f[0], 0.25);
    EXPECT_DOUBLE_EQ(f[1], 0.0);
    EXPECT_DOUBLE_EQ(f[2], 0.5);
    EXPECT_EQ(AtomEntity(outside).getCellShift(), (std::array<std::int32_t, 3>{1, 0, 0}));
    const auto c = AtomEntity(outside).getCoordinate();
    EXPECT_NEAR(c[0], 1.0, 1e-12);
    EXPECT_NEAR(c[2], 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(AtomEntity(nearOne).getFractionalCoordinate()[0], 0.0);
    EXPECT_EQ(AtomEntity(nearOne).getCellShift(), (std::array<std::int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(AtomEntity(shifted).getCellShift(), (std::array<std::int32_t, 3>{7, 0, 0}));
    EXPECT_EQ(std::string(AtomEntity(outside).getWyckoffSymbol()), "2i");
    EXPECT_EQ(std::string(AtomEntity(nearOne).getWyckoffSymbol()), "1g");   // (0, ½, ½)
    EXPECT_TRUE(s.entityLists.allUnitCellAtoms.empty());   // stale until the next expansion
}

TEST(WyckoffAssignment, DefaultCellCopiesFractionalToCartesian)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    AtomEntity atom = s.atomManager.createAtom(6, {1.7, -0.2, 0.3}, "C", AtomKind::AsymmetricUnitAtom);
    {
        std::unique_lock hold(s.lock);
        atom.setCoordinate({9, 9, 9});
    }
    periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    EXPECT_TRUE(updateFractionalCoordinates(s));
    std::shared_lock hold(s.lock);
    EXPECT_EQ(atom.getCoordinate(), (std::array<double, 3>{1.7, -0.2, 0.3}));
    EXPECT_EQ(atom.getFractionalCoordinate(), (std::array<double, 3>{1.7, -0.2, 0.3}));
}

}  // namespace
