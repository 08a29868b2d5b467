// Widening deletions to whole sites and keeping site and unit-cell atom ids dense.
#include "scene/RenumberAtomIdsCommand.h"

#include <gtest/gtest.h>

#include "../crystal/PeriodicFixture.h"
#include "chemistry/BondManager.h"
#include "crystal/FillCellRangeCommand.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"

namespace {

using periodictest::addAtom;
using periodictest::list;
using periodictest::setCell;

struct Ids {
    std::uint32_t atom;
    std::uint32_t site;
    friend bool operator==(const Ids&, const Ids&) = default;
};

std::vector<Ids> idsOf(Structure& s, const EntityLists::List EntityLists::*which)
{
    const EntityLists::List atoms = list(s, which);
    std::vector<Ids> out;
    std::shared_lock hold(s.lock);
    for (const entt::entity e : atoms)
        out.push_back({AtomEntity(&s, e).getAtomId(), AtomEntity(&s, e).getSiteId()});
    return out;
}

// As the delete tools do: the entity with its children and bonds.
void markDeleted(Structure& s, entt::entity e)
{
    ASSERT_TRUE(s.deletion.deleteEntityLocked(e));
}

// P -1 with three general sites (two unit-cell atoms each), one unit cell of scene atoms, a bond
// from a site-2 scene atom to a site-3 one, a bond between two site-3 atoms and a child under a
// site-2 scene atom.
struct ThreeSites {
    explicit ThreeSites(scenetest::Document& doc) : s(doc.add())
    {
        setCell(s, 200, 5, 6, 7);
        addAtom(s, 6, {0.1, 0.1, 0.1});
        addAtom(s, 7, {0.2, 0.3, 0.1});
        addAtom(s, 8, {0.3, 0.1, 0.4});
        list(s, &EntityLists::allAsymmetricUnitAtoms);
        EXPECT_TRUE(expandAsymmetricUnit(s));
        FillCellRangeCommand fill;
        EXPECT_TRUE(fill.execute(s));
        scene = list(s, &EntityLists::allAtoms);   // ids 1 … 6: sites 1, 1, 2, 2, 3, 3
        EXPECT_EQ(scene.size(), 6u);
        siteToSite = s.bondManager->createBond(scene[2], scene[4], 0, BondCreationMode::Raw).entity;
        withinSite3 = s.bondManager->createBond(scene[4], scene[5], 0, BondCreationMode::Raw).entity;
        child = s.createEntity();
        std::unique_lock hold(s.lock);
        s.registry.emplace<Scene::ChildrenComponent>(scene[3]).children.insert(child);
        s.registry.emplace<Scene::ParentComponent>(child, scene[3]);
    }

    bool alive(entt::entity e)
    {
        std::shared_lock hold(s.lock);
        return s.registry.valid(e);
    }

    Structure& s;
    EntityLists::List scene;
    entt::entity siteToSite, withinSite3, child;
};

TEST(RenumberAtomIds, RemapOfBitSet)
{
    const std::pair<std::vector<bool>, std::vector<std::int32_t>> cases[] = {
        {{false}, {0}},
        {{false, false, true, false, false}, {0, 1, 0, 2, 3}},
        {{true, true, false, true}, {0, 0, 1, 0}},   // bit 0 never counts
        {{false, true, true, true}, {0, 0, 0, 0}},
    };
    for (const auto& [bits, remap] : cases)
        EXPECT_EQ(remapOfBitSet(bits), remap);
}

TEST(RenumberAtomIds, DeletingOneUnitCellAtomRemovesItsSiteAndKeepsIdsDense)
{
    scenetest::Document doc;
    ThreeSites t(doc);
    Structure& s = t.s;
    markDeleted(s, list(s, &EntityLists::allUnitCellAtoms)[3]);   // the second atom of site 2
    ASSERT_TRUE(RenumberAtomIdsCommand().execute(s));

    EXPECT_EQ(idsOf(s, &EntityLists::allAsymmetricUnitAtoms), (std::vector<Ids>{{1, 1}, {2, 2}}));
    EXPECT_EQ(idsOf(s, &EntityLists::allUnitCellAtoms), (std::vector<Ids>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(idsOf(s, &EntityLists::allAtoms), (std::vector<Ids>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    std::vector<std::uint8_t> elements;
    {
        std::shared_lock hold(s.lock);
        for (const entt::entity e : s.entityLists.allUnitCellAtoms)
            elements.push_back(AtomEntity(&s, e).getElement());
    }
    EXPECT_EQ(elements, (std::vector<std::uint8_t>{6, 6, 8, 8}));
    EXPECT_FALSE(t.alive(t.scene[2]));
    EXPECT_FALSE(t.alive(t.siteToSite));
    EXPECT_FALSE(t.alive(t.child));
    EXPECT_TRUE(t.alive(t.withinSite3));
}

TEST(RenumberAtomIds, OnlySceneAtomsMarkedChangesNoIds)
{
    scenetest::Document doc;
    ThreeSites t(doc);
    Structure& s = t.s;
    markDeleted(s, t.scene[4]);
    EXPECT_FALSE(renumberAtomIds(s));
    {
        std::shared_lock hold(s.lock);
        EXPECT_FALSE(s.registry.all_of<Scene::DeletedComponent>(t.scene[5]));
    }
    EXPECT_TRUE(RenumberAtomIdsCommand().execute(s));   // the purge still removes the marked atom
    EXPECT_EQ(idsOf(s, &EntityLists::allAtoms), (std::vector<Ids>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {6, 3}}));
    EXPECT_EQ(idsOf(s, &EntityLists::allUnitCellAtoms).size(), 6u);
    EXPECT_FALSE(t.alive(t.withinSite3));
    EXPECT_FALSE(t.alive(t.siteToSite));
    EXPECT_TRUE(t.alive(t.child));
}

TEST(RenumberAtomIds, DeletingTheLastSiteKeepsTheOtherNumbers)
{
    scenetest::Document doc;
    ThreeSites t(doc);
    Structure& s = t.s;
    markDeleted(s, list(s, &EntityLists::allAsymmetricUnitAtoms)[2]);
    ASSERT_TRUE(RenumberAtomIdsCommand().execute(s));
    EXPECT_EQ(idsOf(s, &EntityLists::allAsymmetricUnitAtoms), (std::vector<Ids>{{1, 1}, {2, 2}}));
    EXPECT_EQ(idsOf(s, &EntityLists::allUnitCellAtoms), (std::vector<Ids>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(idsOf(s, &EntityLists::allAtoms), (std::vector<Ids>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_TRUE(t.alive(t.child));
}

TEST(RenumberAtomIds, RefusalsAndIdsOutsideTheBitSets)
{
    scenetest::Document doc;
    Structure& flat = doc.add();
    const AtomEntity atom = flat.atomManager.createAtom(6, {0, 0, 0}, "C", AtomKind::UnitCellAtom);
    markDeleted(flat, atom.entity);
    EXPECT_FALSE(renumberAtomIds(flat));   // no periodic cell: not even the purge widens anything
    {
        std::shared_lock hold(flat.lock);
        EXPECT_TRUE(flat.registry.valid(atom.entity));
    }

    // Ids far beyond the number of atoms (written by hand, not by the expansion) index nothing.
    ThreeSites t(doc);
    Structure& s = t.s;
    const EntityLists::List cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
    {
        std::unique_lock hold(s.lock);
        AtomEntity(&s, cellAtoms[0]).setSiteId(4000000000u);
        AtomEntity(&s, cellAtoms[5]).setAtomId(123456u);
    }
    markDeleted(s, cellAtoms[0]);
    markDeleted(s, cellAtoms[5]);
    ASSERT_TRUE(RenumberAtomIdsCommand().execute(s));
    // Site 3 goes with its marked atom; the out-of-range site took nothing else with it.
    EXPECT_EQ(idsOf(s, &EntityLists::allAsymmetricUnitAtoms), (std::vector<Ids>{{1, 1}, {2, 2}}));
    EXPECT_EQ(idsOf(s, &EntityLists::allUnitCellAtoms), (std::vector<Ids>{{1, 1}, {2, 2}, {3, 2}}));
}

}  // namespace
