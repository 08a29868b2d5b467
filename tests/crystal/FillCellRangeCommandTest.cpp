// Placing scene atoms into ranges of cells and by asymmetric-unit site.
#include "crystal/FillCellRangeCommand.h"

#include <gtest/gtest.h>

#include "PeriodicFixture.h"
#include "scene/tables/CellTupleIndex.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "common/AddressSpaceLimit.h"

namespace {

using periodictest::addAtom;
using periodictest::fractional;
using periodictest::list;
using periodictest::setCell;

// A P 1 structure (or the given setting) with one site per position, expanded.
Structure& expanded(scenetest::Document& doc, std::initializer_list<std::array<double, 3>> sites,
                    unsigned code = 100)
{
    Structure& s = doc.add();
    setCell(s, code, 4, 5, 6);
    for (const auto& f : sites)
        addAtom(s, 8, f);
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    EXPECT_TRUE(expandAsymmetricUnit(s));
    return s;
}

FillCellRangeCommand range(float lo, float hi)
{
    FillCellRangeCommand fill;
    for (int axis = 0; axis < 3; ++axis) {
        fill.rangeMin[axis] = lo;
        fill.rangeMax[axis] = hi;
    }
    return fill;
}

TEST(FillCellRangeCommand, AtomsOnFacesEdgesAndCorners)
{
    const std::pair<std::array<double, 3>, std::size_t> cases[] = {
        {{0, 0, 0}, 8}, {{0.5, 0.5, 0}, 2}, {{0.5, 0, 0}, 4}, {{0.3, 0.4, 0.6}, 1}};
    for (const auto& [f, count] : cases) {
        scenetest::Document doc;
        Structure& s = expanded(doc, {f});
        EXPECT_TRUE(range(0.0f, 1.001f).execute(s));
        EXPECT_EQ(list(s, &EntityLists::allAtoms).size(), count);
    }
}

TEST(FillCellRangeCommand, PlacedAtomsCarryTheirCellAndPosition)
{
    scenetest::Document doc;
    Structure& s = expanded(doc, {{0.0003, 0.5, 0.5}, {0.9996, 0.5, 0.5}});
    FillCellRangeCommand fill;
    fill.rangeMin[0] = 0.0f;
    fill.rangeMax[0] = 2.0f;
    fill.rangeMin[1] = fill.rangeMin[2] = 0.0f;
    fill.rangeMax[1] = fill.rangeMax[2] = 1.0f;
    EXPECT_TRUE(fill.execute(s));
    // x = 0.0003 lands in cells 0, 1, 2 (2.0003 snapped to 2.0); x = 0.9996 in cells 0 and 1
    // (−0.0004 in cell −1 is not snapped and lies below the range).
    const EntityLists::List atoms = list(s, &EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 5u);
    std::shared_lock hold(s.lock);
    bool sawSnapped = false;
    for (const entt::entity e : atoms) {
        const AtomEntity atom(&s, e);
        const auto f = atom.getFractionalCoordinate();
        EXPECT_GE(f[0], 0.0);
        if (f[0] == 2.0) {
            sawSnapped = true;
            EXPECT_EQ(atom.getCellTuple(), (std::array<std::int32_t, 3>{2, 0, 0}));
            EXPECT_NEAR(atom.getCoordinate()[0], 8.0, 1e-12);
            EXPECT_EQ(atom.getAtomId(), 1u);
        }
    }
    EXPECT_TRUE(sawSnapped);
}

TEST(FillCellRangeCommand, SecondRunCreatesNothing)
{
    scenetest::Document doc;
    Structure& s = expanded(doc, {{0.1, 0.2, 0.3}, {0.5, 0.5, 0.5}}, 200);
    EXPECT_TRUE(range(-1.0f, 1.0f).execute(s));
    const std::size_t first = list(s, &EntityLists::allAtoms).size();
    EXPECT_EQ(first, 3u * 8);   // three unit-cell atoms, two copies per axis within [−1, 1]
    EXPECT_TRUE(range(-1.0f, 1.0f).execute(s));
    EXPECT_EQ(list(s, &EntityLists::allAtoms).size(), first);
    // A wider range adds only the new cells.
    EXPECT_TRUE(range(-1.0f, 2.0f).execute(s));
    EXPECT_EQ(list(s, &EntityLists::allAtoms).size(), 3u * 27);
}

TEST(FillCellRangeCommand, AsymmetricUnitModeOneAtomPerSite)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 4, 5, 6);
    AtomEntity shifted = addAtom(s, 8, {0.1, 0.2, 0.3});
    addAtom(s, 6, {0.4, 0.4, 0.4});
    {
        std::unique_lock hold(s.lock);
        shifted.setCellShift({1, 0, -1});
    }
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    FillCellRangeCommand fill = range(0.0f, 3.0f);
    fill.mode = static_cast<std::int32_t>(FillMode::AsymmetricUnit);
    EXPECT_TRUE(fill.execute(s));
    const EntityLists::List atoms = list(s, &EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 2u);
    const auto f = fractional(s, atoms[0]);
    EXPECT_NEAR(f[0], 1.1, 1e-12);
    EXPECT_NEAR(f[2], -0.7, 1e-12);
}

TEST(FillCellRangeCommand, RefusalsAndFilters)
{
    scenetest::Document doc;
    Structure& s = expanded(doc, {{0.1, 0.2, 0.3}});
    FillCellRangeCommand inverted = range(0.0f, 1.0f);
    inverted.rangeMin[2] = 1.0f;
    inverted.rangeMax[2] = 0.0f;
    EXPECT_FALSE(inverted.execute(s));

    FillCellRangeCommand nothing = range(0.0f, 2.0f);
    nothing.cartesianFilter = [](const double*) { return false; };
    EXPECT_TRUE(nothing.execute(s));
    EXPECT_TRUE(list(s, &EntityLists::allAtoms).empty());

    // A sphere of 3 Å around the origin, given in Cartesian coordinates.
    FillCellRangeCommand sphere = range(-1.0f, 1.0f);
    sphere.cartesianFilter = [](const double* c) { return c[0] * c[0] + c[1] * c[1] + c[2] * c[2] < 9.0; };
    sphere.fractionalFilter = [](const double* f) { return f[2] > -0.5; };
    EXPECT_TRUE(sphere.execute(s));
    EXPECT_EQ(list(s, &EntityLists::allAtoms).size(), 1u);   // only (0.1, 0.2, 0.3) ≈ (0.4, 1, 1.8) Å

    Structure& flat = doc.add();
    EXPECT_FALSE(range(0.0f, 1.0f).execute(flat));
}

// The program has no exceptions to catch a failed allocation with, so a fill whose atoms would
// not fit is refused before it starts (before, it ended the program by SIGABRT): nothing is made
// and the command says why; the same fill within the memory runs.
TEST(FillCellRangeCommand, AFillBeyondTheMemoryIsRefusedBeforeItStarts)
{
    scenetest::Document doc;
    Structure& s = expanded(doc, {{0.1, 0.2, 0.3}, {0.6, 0.7, 0.8}});
    FillCellRangeCommand huge = range(0.0f, 400.0f);   // 1.3e8 atoms, hundreds of GB
    bool refused = false;
    {
        const test_support::AddressSpaceLimit limit(std::uint64_t{256} << 20);
        ASSERT_TRUE(limit.active());
        refused = !huge.execute(s);
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(huge.outOfMemory);
    EXPECT_TRUE(list(s, &EntityLists::allAtoms).empty());

    FillCellRangeCommand small = range(0.0f, 2.0f);
    EXPECT_TRUE(small.execute(s));
    EXPECT_FALSE(small.outOfMemory);
    EXPECT_FALSE(list(s, &EntityLists::allAtoms).empty());
}

TEST(FillCellRangeCommand, LargeFillsKeepTheIndexExact)
{
    // 20³ copies: more than one creation batch.
    scenetest::Document doc;
    Structure& s = expanded(doc, {{0.25, 0.25, 0.25}});
    FillCellRangeCommand fill = range(0.0f, 19.5f);
    ASSERT_TRUE(fill.execute(s));
    const EntityLists::List atoms = list(s, &EntityLists::allAtoms);
    ASSERT_EQ(atoms.size(), 8000u);
    {
        std::shared_lock hold(s.lock);
        for (const entt::entity e : atoms) {
            const AtomEntity atom(&s, e);
            const std::array<std::int32_t, 3> t = atom.getCellTuple();
            const std::array<double, 3> f = atom.getFractionalCoordinate();
            ASSERT_EQ(f[0], 0.25 + t[0]);
            const CellTupleEntry* entry = findCellTupleBucket(s.cellTupleIndex, {t[0], t[1], t[2]});
            ASSERT_NE(entry, nullptr);
            ASSERT_EQ(entry->atoms.at(atom.getAtomId()), entt::to_integral(e));
        }
    }
    EXPECT_EQ(s.cellTupleIndex.cells.size(), 8000u);
    ASSERT_TRUE(fill.execute(s));
    EXPECT_EQ(list(s, &EntityLists::allAtoms).size(), 8000u);
}

}  // namespace
