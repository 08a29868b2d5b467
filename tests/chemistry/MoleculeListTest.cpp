/*
 * Checks how unit-cell atoms are grouped into molecules and how element counts become formulas.
 * Atoms placed in a cell pass through the connectivity table, whose bond records the molecule
 * detection then follows; the results are atoms with cell shifts, a dimensionality, a formula and
 * a mass. Some tests write the bond records by hand instead, to reach cases the bond rule would
 * not produce. The formula tests need no structure and work on plain counts and rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BondingFixture.h"
#include "chemistry/ChemicalFormula.h"
#include "chemistry/MoleculeList.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/atoms/AtomComponents.h"
#include "settings/BondDeterminationSettings.h"

using namespace bondingtest;

namespace {

struct MoleculeListTest : testing::Test {
    scenetest::Document doc;
    Structure& s = doc.add();
    Scene::BondDeterminationSettings settings;

    // Order matters: the bond records are built after the pools are sorted, and detection reads
    // those records. The result refers to the structure's own list, not a copy.
    const std::vector<MoleculeRecord>& detect()
    {
        sortPoolsIfRequested(s);
        buildPeriodicConnectivity(s.periodicConnectivity, settings);
        s.moleculeList->detectMolecules();
        return s.moleculeList->molecules;
    }
};

TEST_F(MoleculeListTest, DimensionalityOfChainsSheetsAndFrameworks)
{
    // An edge of 1.5 Å puts the carbon within bonding distance of its own image along that axis,
    // while 12 Å keeps the images apart. The dimensionality therefore equals the number of short
    // axes, e.g. 1.5, 1.5, 12 gives 2.
    const struct {
        double a, b, c;
        std::int32_t dimensionality;
    } cases[] = {{1.5, 12, 12, 1}, {1.5, 1.5, 12, 2}, {1.5, 1.5, 1.5, 3}, {12, 12, 12, 0}};
    for (const auto& k : cases) {
        // A fresh document for each case, so that atoms of earlier cells do not add up.
        scenetest::Document d;
        Structure& t = d.add();
        periodictest::setCell(t, 1, k.a, k.b, k.c);
        unitCellAtom(t, 6, {0.5, 0.5, 0.5});
        sortPoolsIfRequested(t);
        buildPeriodicConnectivity(t.periodicConnectivity, settings);
        t.moleculeList->detectMolecules();
        // Asserted rather than expected, because the next line indexes the list.
        ASSERT_EQ(t.moleculeList->molecules.size(), 1u);
        EXPECT_EQ(t.moleculeList->molecules[0].dimensionality, k.dimensionality) << k.a << " " << k.b << " " << k.c;
    }
}

TEST_F(MoleculeListTest, TwoAtomChainJoinedInsideAndAcrossTheCell)
{
    // Atoms at 0.25 and 0.75 of a 3 Å axis are 1.5 Å apart inside the cell and again across its
    // face. The second link leads to the next image and makes the pair an endless chain; the inner
    // link alone would leave it finite.
    periodictest::setCell(s, 1, 3, 12, 12);
    const AtomEntity first = unitCellAtom(s, 6, {0.25, 0.5, 0.5});
    const AtomEntity second = unitCellAtom(s, 6, {0.75, 0.5, 0.5});
    const auto& molecules = detect();
    ASSERT_EQ(molecules.size(), 1u);
    EXPECT_EQ(molecules[0].dimensionality, 1);
    ASSERT_EQ(molecules[0].atoms.size(), 2u);
    // The traversal starts at the first atom of the unit-cell list, with shift 0.
    const auto list = s.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
    EXPECT_EQ(molecules[0].atoms[0].atom, entt::to_integral(list[0]));
    EXPECT_EQ(molecules[0].atoms[0].shift[0], 0);
    // Comparing the sum of the ids accepts the two atoms in either order.
    EXPECT_EQ(molecules[0].atoms[0].atom + molecules[0].atoms[1].atom, id(first) + id(second));
    EXPECT_EQ(molecules[0].formula, "C2");
}

TEST_F(MoleculeListTest, BenzeneIsOneFiniteMoleculeWithFormulaAndMass)
{
    periodictest::setCell(s, 1, 20, 20, 20);
    constexpr double kPi = 3.14159265358979323846;
    // In a regular hexagon the side equals the radius, so neighbouring carbons are 1.39 Å apart;
    // each hydrogen lies 2.47 - 1.39 = 1.08 Å outside its carbon. Dividing by 20 turns Å into
    // fractions of the cell edge.
    for (int k = 0; k < 6; ++k) {
        const double phi = k * kPi / 3;
        unitCellAtom(s, 6, {0.5 + 1.39 * std::cos(phi) / 20, 0.5 + 1.39 * std::sin(phi) / 20, 0.5});
        unitCellAtom(s, 1, {0.5 + 2.47 * std::cos(phi) / 20, 0.5 + 2.47 * std::sin(phi) / 20, 0.5});
    }
    // About 13.9 Å from the ring's centre, so it stays a molecule of its own.
    const AtomEntity lone = unitCellAtom(s, 8, {0.1, 0.1, 0.1});
    const auto& molecules = detect();
    ASSERT_EQ(molecules.size(), 2u);
    EXPECT_EQ(molecules[0].formula, "C6 H6");
    EXPECT_EQ(molecules[0].dimensionality, 0);   // the ring closes within one image
    EXPECT_NEAR(molecules[0].mass, 6 * 12.0107 + 6 * 1.00794, 1e-4);
    ASSERT_EQ(molecules[1].atoms.size(), 1u);
    EXPECT_EQ(molecules[1].atoms[0].atom, id(lone));
    EXPECT_EQ(molecules[1].formula, "O");
}

TEST_F(MoleculeListTest, OnlyJoiningTypesConnectFragments)
{
    periodictest::setCell(s, 1, 20, 20, 20);
    std::vector<AtomEntity> atoms;
    for (int i = 0; i < 8; ++i)
        atoms.push_back(unitCellAtom(s, 6, {0.05 * i, 0.1, 0.1}));
    sortPoolsIfRequested(s);
    // Hand-made records: 10, 13, 14 and 255 never join; 12 and 5 (custom) do.
    const std::uint8_t types[7] = {10, 12, 13, 5, 14, 255, 12};
    for (int i = 0; i < 7; ++i)
        s.periodicConnectivity.records.push_back({id(atoms[i]), id(atoms[i + 1]), 1.0f, {0, 0, 0}, types[i]});
    // Called directly, since detect() would rebuild the table and lose the hand-made records.
    s.moleculeList->detectMolecules();
    std::vector<std::size_t> sizes;
    for (const MoleculeRecord& m : s.moleculeList->molecules)
        sizes.push_back(m.atoms.size());
    std::sort(sizes.begin(), sizes.end());
    // The seven links split the row of eight into {0}, {1, 2}, {3, 4}, {5} and {6, 7}; sorting the
    // sizes makes the check independent of the molecules' order.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 1, 2, 2, 2}));
}

TEST_F(MoleculeListTest, ImplicitHydrogensCountInTheFormulaButNotInTheMass)
{
    periodictest::setCell(s, 1, 20, 20, 20);
    const AtomEntity c = unitCellAtom(s, 6, {0.5, 0.5, 0.5});
    const AtomEntity dummy = unitCellAtom(s, 0, {0.5 + 1.0 / 20, 0.5, 0.5});
    {
        std::unique_lock hold(s.lock);
        s.registry.emplace_or_replace<Scene::AttachedHydrogenComponent>(c.entity, std::uint8_t{3});
        s.registry.emplace_or_replace<Scene::MassComponent>(dummy.entity, 5.0);
    }
    // The bond rule never bonds an atom of element 0, so the table that joins it is written here.
    sortPoolsIfRequested(s);
    s.periodicConnectivity.records = {{id(c), id(dummy), 1.0f, {0, 0, 0}, 1}};
    s.moleculeList->detectMolecules();
    const auto& molecules = s.moleculeList->molecules;
    ASSERT_EQ(molecules.size(), 1u);
    EXPECT_EQ(molecules[0].formula, "C H3");
    // Neither the three attached hydrogens nor the dummy's 5.0 is added: the carbon alone gives
    // the mass, although the dummy still counts among the atoms.
    EXPECT_NEAR(molecules[0].mass, 12.0107, 1e-4);
    EXPECT_EQ(molecules[0].atoms.size(), 2u);
}

TEST_F(MoleculeListTest, EmptyWithoutUnitCellAtoms)
{
    periodictest::setCell(s, 1, 5, 5, 5);
    // An atom that is not in the unit-cell list gives no molecule, even with a valid cell.
    sceneAtom(s, 6, {0, 0, 0});
    EXPECT_TRUE(detect().empty());
}

TEST(ChemicalFormula, HillOrder)
{
    struct Case {
        std::vector<ElementCount> counts;
        const char* formula;
    };
    // With carbon present, C comes first, H second and the rest by symbol; without it, all go by
    // symbol. Element 0 prints as Q, and an empty list gives an empty string.
    const Case cases[] = {
        {{{8, 1}, {1, 6}, {6, 2}}, "C2 H6 O"},
        {{{17, 2}, {11, 1}, {1, 1}}, "Cl2 H Na"},
        {{{16, 1}, {1, 2}, {8, 4}}, "H2 O4 S"},             // without carbon H sorts among the rest
        {{{8, 2}, {6, 1}}, "C O2"},                          // carbon without hydrogen
        {{{8, 3}, {14, 1}, {26, 2}}, "Fe2 O3 Si"},          // by symbol, not by atomic number
        {{{5, 1}, {56, 1}, {4, 1}, {35, 1}, {20, 1}}, "B Ba Be Br Ca"},
        {{{1, 4}, {6, 1}, {7, 1}, {8, 2}, {11, 1}}, "C H4 N Na O2"},
        {{{6, 0}, {1, 1}}, "C H"},                           // counts 0 and 1 print the bare symbol
        {{{8, 1}, {8, 2}}, "O3"},                            // one element listed twice is added up
        {{{0, 2}}, "Q2"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chemicalFormula(c.counts, " "), c.formula);
    // The separator goes between elements only, so an empty one runs them together.
    EXPECT_EQ(chemicalFormula({{1, 6}, {6, 6}}, ""), "C6H6");
}

TEST(ChemicalFormula, RowsSortInHillOrderByTheirElement)
{
    struct Row {
        std::uint8_t element;
        double mass;
    };
    std::vector<Row> rows{{8, 16.0}, {1, 1.0}, {7, 14.0}, {6, 12.0}};
    // Whole rows are sorted in place, and the callback supplies the element that decides each
    // row's position.
    sortElementRowsHill(rows, [](const Row& r) { return r.element; });
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].element, 6);
    EXPECT_EQ(rows[1].element, 1);
    EXPECT_EQ(rows[2].element, 7);
    EXPECT_EQ(rows[3].element, 8);
    std::vector<Row> noCarbon{{8, 16.0}, {1, 1.0}, {2, 4.0}};
    sortElementRowsHill(noCarbon, [](const Row& r) { return r.element; });
    EXPECT_EQ(noCarbon[0].element, 1);   // "H" < "He" < "O"
    EXPECT_EQ(noCarbon[1].element, 2);
    EXPECT_EQ(noCarbon[2].element, 8);
}

}  // namespace
