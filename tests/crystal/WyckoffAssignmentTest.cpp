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

// A special position is found however the file writes it: any slot of the triplet, any image,
// within 0.01 Å, in the structure's own cell.
TEST(WyckoffAssignment, SpecialPositionsHoweverWritten)
{
    struct Case {
        unsigned code;
        double a, b, c, gamma;
        std::array<double, 3> f;
        const char* symbol;
    };
    const Case cases[] = {
        {22500, 20, 20, 20, 90, {0.0, 0.2061, 0.0}, "24e"},        // Fm-3m, first triplet (x, 0, 0)
        {22500, 20, 20, 20, 90, {0.5, 0.7061, 0.0}, "24e"},        // the same, a centring away
        {22500, 20, 20, 20, 90, {0.1, 0.4, 0.6}, "32f"},           // (x, ½−x, ½+x)
        {22500, 20, 20, 20, 90, {0.0003, 0.2061, 0.0003}, "24e"},  // 0.0085 Å off the axis
        {22500, 20, 20, 20, 90, {0.0006, 0.2061, 0.0}, "96j"},     // 0.012 Å off it
        {16700, 16.193, 16.193, 11.2421, 120, {0.333333, 0.254007, 0.416667}, "18e"},   // R-3c (⅓, y, 5/12)
        {14101, 7, 7, 12, 90, {0.5, 0.75, 0.8}, "8e"},             // I41/amd origin 2, (0, ¼, z) centred
        {6200, 9, 6, 5, 90, {0.3, 0.75, 0.6}, "4c"},               // Pnma (½−x, ¾, ½+z) of (x, ¼, z)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.symbol);
        scenetest::Document doc;
        Structure& s = doc.add();
        setCell(s, c.code, c.a, c.b, c.c, 90, 90, c.gamma);
        const AtomEntity atom = addAtom(s, 8, c.f);
        periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
        EXPECT_TRUE(AssignWyckoffPositionsCommand().execute(s));
        EXPECT_EQ(symbolOf(s, atom.entity), c.symbol);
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

TEST(WyckoffAssignment, NormalisationWrapsPlacesSpecialSitesAndRecordsTheShift)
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
    // A general site is wrapped, never moved towards a simple fraction.
    const auto f = AtomEntity(outside).getFractionalCoordinate();
    EXPECT_NEAR(f[0], 0.2498, 1e-15);
    EXPECT_NEAR(f[1], 0.9998, 1e-15);
    EXPECT_DOUBLE_EQ(f[2], 0.4999);
    EXPECT_EQ(AtomEntity(outside).getCellShift(), (std::array<std::int32_t, 3>{1, -1, 0}));
    const auto c = AtomEntity(outside).getCoordinate();
    EXPECT_NEAR(c[0], 0.9992, 1e-12);
    EXPECT_NEAR(c[2], 2.9994, 1e-12);
    // 0.0004 Å from the centre of inversion at (0, ½, ½): moved onto it.
    EXPECT_EQ(AtomEntity(nearOne).getFractionalCoordinate(), (std::array<double, 3>{0.0, 0.5, 0.5}));
    EXPECT_EQ(AtomEntity(nearOne).getCellShift(), (std::array<std::int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(AtomEntity(shifted).getCellShift(), (std::array<std::int32_t, 3>{7, 0, 0}));
    EXPECT_EQ(std::string(AtomEntity(outside).getWyckoffSymbol()), "2i");
    EXPECT_EQ(std::string(AtomEntity(nearOne).getWyckoffSymbol()), "1g");   // (0, ½, ½)
    EXPECT_TRUE(s.entityLists.allUnitCellAtoms.empty());   // stale until the next expansion
}

// Only what a site's position fixes is moved; free parameters stay as given, exactly.
TEST(WyckoffAssignment, NormalisationMovesOnlyFixedCoordinates)
{
    struct Case {
        std::array<double, 3> f;
        std::array<double, 3> s;
        const char* symbol;
    };
    const Case cases[] = {
        {{0.3334, 0.6666, 0.2501}, {1.0 / 3.0, 2.0 / 3.0, 0.2501}, "1b"},   // 0.0017 Å off the 3-fold axis
        {{0.3334, 0.1, 0.25}, {0.3334, 0.1, 0.25}, "3d"},                   // general, near ⅓ and ¼
        {{0.3334, 0.6676, 0.5}, {0.3334, 0.6676, 0.5}, "3d"},               // 0.013 Å off the axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        scenetest::Document doc;
        Structure& s = doc.add();
        setCell(s, 14300, 15, 15, 7, 90, 90, 120);   // P 3
        const AtomEntity atom = addAtom(s, 8, c.f);
        periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
        EXPECT_TRUE(updateFractionalCoordinates(s));
        EXPECT_EQ(periodictest::fractional(s, atom.entity), c.s);
        EXPECT_EQ(symbolOf(s, atom.entity), c.symbol);
    }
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
