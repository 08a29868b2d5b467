// Completing molecules cut by cell faces with new scene atoms in the neighbouring cells.
#include "chemistry/FragmentCompletion.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "BondingFixture.h"
#include "chemistry/MoleculeList.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/tables/CellTupleIndex.h"
#include "crystal/FillCellRangeCommand.h"

namespace {

using bondingtest::unitCellAtom;
using periodictest::list;

constexpr std::int32_t kCompleted = 0, kNoAtoms = 1, kNoMolecule = 2, kAlreadyComplete = 3, kOnlyPeriodic = 4;

// Unit-cell atoms in a P 1 cell with the connectivity and molecules found; scene atoms by fill.
struct Crystal {
    explicit Crystal(double a = 10.0, double b = 10.0, double c = 10.0) : s(doc.add())
    {
        periodictest::setCell(s, 100, a, b, c);
    }
    entt::entity cellAtom(std::uint8_t element, const std::array<double, 3>& f)
    {
        return unitCellAtom(s, element, f).entity;
    }
    void findMolecules()
    {
        sortPoolsIfRequested(s);
        buildPeriodicConnectivity(s.periodicConnectivity, getBondDeterminationSettings(s));
        s.moleculeList->detectMolecules();
    }
    void fill(std::array<float, 3> upper = {1.001f, 1.001f, 1.001f})
    {
        FillCellRangeCommand command;
        for (int axis = 0; axis < 3; ++axis)
            command.rangeMax[axis] = upper[axis];
        ASSERT_TRUE(command.execute(s));
    }
    // The scene copy of a unit-cell atom in a cell, or null.
    entt::entity sceneCopy(entt::entity cellAtom, std::array<std::int32_t, 3> cell)
    {
        std::shared_lock hold(s.lock);
        const std::uint32_t id = AtomEntity(&s, cellAtom).getAtomId();
        for (const entt::entity e : s.entityLists.allAtoms) {
            const AtomEntity atom(&s, e);
            if (atom.getAtomId() == id && atom.getCellTuple() == cell)
                return e;
        }
        return entt::null;
    }
    std::size_t sceneAtoms() { return list(s, &EntityLists::allAtoms).size(); }

    scenetest::Document doc;
    Structure& s;
};

// A bent C O2 molecule whose two C–O bonds (1.2 Å) cross the cell faces x = 0 and y = 0.
struct CutMolecule : Crystal {
    CutMolecule()
    {
        carbon = cellAtom(6, {0.06, 0.06, 0.5});
        oxygenX = cellAtom(8, {0.94, 0.06, 0.5});
        oxygenY = cellAtom(8, {0.06, 0.94, 0.5});
        findMolecules();
    }
    entt::entity carbon, oxygenX, oxygenY;
};

TEST(FragmentCompletion, SelectedAtomGetsItsMoleculeAcrossTwoFaces)
{
    CutMolecule m;
    m.fill();
    ASSERT_EQ(m.sceneAtoms(), 3u);
    ASSERT_EQ(m.s.moleculeList->molecules.size(), 1u);
    const entt::entity start = m.sceneCopy(m.carbon, {0, 0, 0});
    ASSERT_TRUE(m.s.selection.setSelected(start, true));
    sortPoolsIfRequested(m.s);
    setStructureModified(m.s, false);

    CompleteFragmentsCommand complete;
    EXPECT_TRUE(complete.execute(m.s));
    EXPECT_EQ(complete.result, kCompleted);
    EXPECT_EQ(complete.createdAtoms, 2u);
    EXPECT_EQ(complete.selectionUsed, 1);
    const entt::entity newX = m.sceneCopy(m.oxygenX, {-1, 0, 0});
    const entt::entity newY = m.sceneCopy(m.oxygenY, {0, -1, 0});
    ASSERT_NE(newX, entt::null);
    ASSERT_NE(newY, entt::null);
    EXPECT_TRUE(m.s.selection.isSelected(newX));
    EXPECT_TRUE(m.s.selection.isSelected(newY));
    {
        std::shared_lock hold(m.s.lock);
        const std::array<double, 3> p = AtomEntity(&m.s, newX).getCoordinate();
        EXPECT_NEAR(p[0], -0.6, 1e-9);
        EXPECT_NEAR(p[1], 0.6, 1e-9);
        EXPECT_NEAR(p[2], 5.0, 1e-9);
    }
    // Both C–O bonds of the whole molecule are drawn now.
    const auto bonds = bondingtest::bondTriples(m.s);
    auto bonded = [&](entt::entity x, entt::entity y) {
        const std::uint32_t lo = std::min(entt::to_integral(x), entt::to_integral(y));
        const std::uint32_t hi = std::max(entt::to_integral(x), entt::to_integral(y));
        return std::any_of(bonds.begin(), bonds.end(), [&](const auto& b) { return b[0] == lo && b[1] == hi; });
    };
    EXPECT_TRUE(bonded(start, newX));
    EXPECT_TRUE(bonded(start, newY));
    EXPECT_TRUE(isStructureModified(m.s));
    // The index knows the new atoms: a second run finds the molecule complete.
    CompleteFragmentsCommand again({entt::to_integral(start)});
    EXPECT_FALSE(again.execute(m.s));
    EXPECT_EQ(again.result, kAlreadyComplete);
    EXPECT_EQ(again.createdAtoms, 0u);
}

TEST(FragmentCompletion, OneWorkItemPerMoleculeImage)
{
    // Fill two cells along a: the carbon in cell 1 and the x-oxygen in cell 0 are one image.
    {
        CutMolecule m;
        m.fill({2.0f, 1.001f, 1.001f});
        CompleteFragmentsCommand sameImage({entt::to_integral(m.sceneCopy(m.carbon, {1, 0, 0})),
                                            entt::to_integral(m.sceneCopy(m.oxygenX, {0, 0, 0}))});
        EXPECT_TRUE(sameImage.execute(m.s));
        EXPECT_EQ(sameImage.createdAtoms, 1u);   // only the y-oxygen in cell (1, −1, 0)
        EXPECT_NE(m.sceneCopy(m.oxygenY, {1, -1, 0}), entt::null);
        EXPECT_EQ(sameImage.selectionUsed, 0);
        EXPECT_FALSE(m.s.selection.isSelected(m.sceneCopy(m.oxygenY, {1, -1, 0})));
    }
    {
        CutMolecule m;
        m.fill({2.0f, 1.001f, 1.001f});
        CompleteFragmentsCommand twoImages({entt::to_integral(m.sceneCopy(m.carbon, {0, 0, 0})),
                                            entt::to_integral(m.sceneCopy(m.carbon, {1, 0, 0}))});
        EXPECT_TRUE(twoImages.execute(m.s));
        EXPECT_EQ(twoImages.createdAtoms, 3u);   // x-oxygen of image 1 was already drawn in cell 0
    }
}

TEST(FragmentCompletion, EverythingWhenNothingIsChosen)
{
    CutMolecule m;
    m.fill();
    CompleteFragmentsCommand complete;
    EXPECT_TRUE(complete.execute(m.s));
    // Three images, one per drawn atom, each missing two atoms.
    EXPECT_EQ(complete.createdAtoms, 6u);
    EXPECT_EQ(complete.selectionUsed, 0);
    EXPECT_TRUE(list(m.s, &EntityLists::selectedAtoms).empty());
}

TEST(FragmentCompletion, BondCompletesTheMoleculeOfItsFirstAtom)
{
    CutMolecule m;
    m.fill();
    const entt::entity c = m.sceneCopy(m.carbon, {0, 0, 0});
    const entt::entity o = m.sceneCopy(m.oxygenX, {0, 0, 0});
    const BondEntity bond = m.s.bondManager->createBond(c, o, 1, BondCreationMode::Create);
    ASSERT_FALSE(bond.isNull());
    entt::entity first;
    {
        std::shared_lock hold(m.s.lock);
        first = m.s.registry.get<Scene::BondConnectivityComponent>(bond.entity).atomA;
    }
    CompleteFragmentsCommand complete({entt::to_integral(bond.entity)});
    EXPECT_TRUE(complete.execute(m.s));
    EXPECT_EQ(complete.createdAtoms, 2u);
    if (first == c) {
        // The carbon's image: the oxygens appear beyond the faces x = 0 and y = 0.
        EXPECT_NE(m.sceneCopy(m.oxygenX, {-1, 0, 0}), entt::null);
        EXPECT_NE(m.sceneCopy(m.oxygenY, {0, -1, 0}), entt::null);
    } else {
        // The x-oxygen's image continues beyond the face x = 1.
        ASSERT_EQ(first, o);
        EXPECT_NE(m.sceneCopy(m.carbon, {1, 0, 0}), entt::null);
        EXPECT_NE(m.sceneCopy(m.oxygenY, {1, -1, 0}), entt::null);
    }
}

// A carbon chain along a (C–C 1.6 Å through the face) beside an H2 molecule cut by the face y = 0.
struct ChainAndMolecule : Crystal {
    ChainAndMolecule() : Crystal(1.6, 10.0, 10.0)
    {
        chain = cellAtom(6, {0.0, 0.5, 0.5});
        hydrogenA = cellAtom(1, {0.0, 0.98, 0.1});
        hydrogenB = cellAtom(1, {0.0, 0.054, 0.1});
        findMolecules();
        fill();
    }
    entt::entity chain, hydrogenA, hydrogenB;
};

TEST(FragmentCompletion, PeriodicFragmentsAreNeverCompleted)
{
    {
        ChainAndMolecule m;
        const auto& molecules = m.s.moleculeList->molecules;
        ASSERT_EQ(molecules.size(), 2u);
        CompleteFragmentsCommand chainOnly({entt::to_integral(m.sceneCopy(m.chain, {0, 0, 0}))});
        EXPECT_FALSE(chainOnly.execute(m.s));
        EXPECT_EQ(chainOnly.result, kOnlyPeriodic);
    }
    {
        ChainAndMolecule m;
        const std::size_t before = m.sceneAtoms();
        CompleteFragmentsCommand both({entt::to_integral(m.sceneCopy(m.chain, {0, 0, 0})),
                                       entt::to_integral(m.sceneCopy(m.hydrogenA, {0, 0, 0}))});
        EXPECT_TRUE(both.execute(m.s));
        EXPECT_EQ(both.result, kCompleted);
        EXPECT_EQ(both.createdAtoms, 1u);
        EXPECT_EQ(m.sceneAtoms(), before + 1);
    }
}

TEST(FragmentCompletion, RefusalsAndTheirCodes)
{
    {
        scenetest::Document doc;
        Structure& s = doc.add();
        bondingtest::sceneAtom(s, 6, {0, 0, 0});
        sortPoolsIfRequested(s);
        CompleteFragmentsCommand complete;
        EXPECT_FALSE(complete.execute(s));   // no periodic cell
        EXPECT_EQ(complete.result, -1);
    }
    {
        CutMolecule m;   // nothing drawn
        CompleteFragmentsCommand complete;
        EXPECT_FALSE(complete.execute(m.s));
        EXPECT_EQ(complete.result, kNoAtoms);
        CompleteFragmentsCommand cellAtomOnly({entt::to_integral(m.carbon), 123456u});
        EXPECT_FALSE(cellAtomOnly.execute(m.s));
        EXPECT_EQ(cellAtomOnly.result, kNoAtoms);
    }
    {
        Crystal c;   // molecules never detected
        c.cellAtom(6, {0.5, 0.5, 0.5});
        sortPoolsIfRequested(c.s);
        c.fill();
        CompleteFragmentsCommand complete;
        EXPECT_FALSE(complete.execute(c.s));
        EXPECT_EQ(complete.result, kNoMolecule);
    }
}

// An H2 molecule (0.74 Å) whose far atom lands 1e-5 off a whole cell coordinate.
TEST(FragmentCompletion, TinyComponentsBecomeZero)
{
    struct Case {
        double first, second;   // fractional x of the two atoms
    };
    for (const Case c : {Case{1e-5, 0.07401}, Case{0.99999, 0.07399}}) {
        Crystal m;
        const entt::entity first = m.cellAtom(1, {c.first, 0.5, 0.5});
        const entt::entity second = m.cellAtom(1, {c.second, 0.5, 0.5});
        m.findMolecules();
        AtomEntity drawn = m.s.atomManager.cloneAtom(second, AtomKind::SceneAtom);
        {
            std::unique_lock hold(m.s.lock);
            drawn.setFractionalCoordinate({c.second, 0.5, 0.5});
        }
        sortPoolsIfRequested(m.s);
        ASSERT_TRUE(rebuildCellTupleIndex(m.s));
        CompleteFragmentsCommand complete({entt::to_integral(drawn.entity)});
        EXPECT_TRUE(complete.execute(m.s)) << c.first;
        // −1e-5 in cell −1 becomes 0, so the copy lies in cell 0 as well.
        const entt::entity added = m.sceneCopy(first, {0, 0, 0});
        ASSERT_NE(added, entt::null) << c.first;
        EXPECT_EQ(periodictest::fractional(m.s, added)[0], 0.0) << c.first;
    }
}

}  // namespace
