/*
 * Tests deletion in its two stages: deleteEntityLocked and deleteEntitiesLocked mark entities and
 * their dependents with DeletedComponent, and purgeDeletedEntities later destroys what is marked.
 * The helpers build bonds and polyhedra straight in the registry, so a test controls which
 * component links them to an atom. Marking alone leaves the modified flag and the pending resort
 * level as they were; the purge changes both. The last test runs the two remove commands, after
 * which the atoms of that kind are gone at once.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"

using scenetest::Document;

namespace {

// Links the bond to its ends only through BondConnectivityComponent, which is what leads deletion
// from an atom to its bonds. createEntity runs before s.lock is taken, and the caller must not
// hold that lock either.
entt::entity makeBond(Structure& s, entt::entity a, entt::entity b)
{
    const entt::entity bond = s.createEntity();
    std::unique_lock hold(s.lock);
    s.registry.emplace<Scene::BondComponent>(bond);
    s.registry.emplace<Scene::RenderableComponent>(bond);
    s.registry.emplace<Scene::SelectableComponent>(bond);
    s.registry.emplace<Scene::BondConnectivityComponent>(bond, a, b);
    return bond;
}

entt::entity makePolyhedron(Structure& s, entt::entity centre)
{
    const entt::entity polyhedron = s.createEntity();
    {
        std::unique_lock hold(s.lock);
        s.registry.emplace<Scene::PolyhedronComponent>(polyhedron);
        s.registry.emplace<Scene::SelectableComponent>(polyhedron);
    }
    // The parent link is what lets deletion of the centre reach the polyhedron; it is set after
    // the block above has released s.lock.
    EntityHandle(&s, polyhedron).setParent(centre);
    return polyhedron;
}

bool marked(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return s.registry.all_of<Scene::DeletedComponent>(e);
}

}  // namespace

TEST(DeletionManager, NothingToMark)
{
    Document doc;
    Structure& s = doc.add();
    const entt::entity e = s.createEntity();
    EXPECT_FALSE(s.deletion.deleteEntitiesLocked({}));
    // Null and an id that was never created are both skipped; the result is true only when
    // something was newly marked.
    EXPECT_FALSE(s.deletion.deleteEntitiesLocked({entt::null, entt::entity{12345}}));
    ASSERT_TRUE(s.deletion.deleteEntityLocked(e));
    EXPECT_FALSE(s.deletion.deleteEntitiesLocked({e, e}));   // already marked
}

TEST(DeletionManager, AtomTakesItsBondsButNotThePartner)
{
    Document doc;
    Structure& s = doc.add();
    const entt::entity a = s.atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
    const entt::entity b = s.atomManager.createAtom(6, {1.5, 0, 0}, "C2", AtomKind::SceneAtom).entity;
    const entt::entity c = s.atomManager.createAtom(6, {3, 0, 0}, "C3", AtomKind::SceneAtom).entity;
    const entt::entity ab = makeBond(s, a, b);
    const entt::entity bc = makeBond(s, b, c);
    // Building the bonds may have set the flag, so it is cleared here and a dirty job afterwards
    // can only come from the deletion.
    s.bondAngleJob.dirty = 0;
    ASSERT_TRUE(s.deletion.deleteEntityLocked(a));
    EXPECT_TRUE(marked(s, a));
    EXPECT_TRUE(marked(s, ab));
    EXPECT_FALSE(marked(s, b));
    EXPECT_FALSE(marked(s, bc));
    EXPECT_TRUE(s.bondAngleJob.isDirty());
}

TEST(DeletionManager, PolyhedronOfADeletedAtomGoesFirstThenTheBonds)
{
    Document doc;
    Structure& s = doc.add();
    const entt::entity centre = s.atomManager.createAtom(14, {0, 0, 0}, "Si1", AtomKind::SceneAtom).entity;
    const entt::entity vertex = s.atomManager.createAtom(8, {1.6, 0, 0}, "O1", AtomKind::SceneAtom).entity;
    const entt::entity bond = makeBond(s, centre, vertex);
    const entt::entity polyhedron = makePolyhedron(s, centre);
    // The centre is the parent of the polyhedron and one end of the bond, so both are marked with
    // it; the vertex is only the bond's other end and stays.
    ASSERT_TRUE(s.deletion.deleteEntityLocked(centre));
    EXPECT_TRUE(marked(s, polyhedron));
    EXPECT_TRUE(marked(s, bond));
    EXPECT_FALSE(marked(s, vertex));
}

TEST(DeletionManager, DeletedChildLeavesItsSurvivingParent)
{
    Document doc;
    Structure& s = doc.add();
    const entt::entity centre = s.atomManager.createAtom(14, {0, 0, 0}, "Si1", AtomKind::SceneAtom).entity;
    const entt::entity first = makePolyhedron(s, centre);
    const entt::entity second = makePolyhedron(s, centre);
    ASSERT_TRUE(s.deletion.deleteEntityLocked(first));
    {
        std::shared_lock hold(s.lock);
        const auto& children = s.registry.get<Scene::ChildrenComponent>(centre).children;
        EXPECT_EQ(children.count(first), 0u);
        EXPECT_EQ(children.count(second), 1u);
        // The link is cut on both sides at marking time, before any purge, so the living parent
        // holds no reference to a marked child.
        EXPECT_FALSE(s.registry.all_of<Scene::ParentComponent>(first));
    }
    ASSERT_TRUE(s.deletion.deleteEntityLocked(second));
    std::shared_lock hold(s.lock);
    // Losing the last child drops the whole ChildrenComponent, so code that reads it must not
    // count on finding an empty set.
    EXPECT_FALSE(s.registry.all_of<Scene::ChildrenComponent>(centre));
}

TEST(DeletionManager, PurgeDestroysAndIdsComeBackWithANewVersion)
{
    Document doc;
    Structure& s = doc.add();
    const entt::entity e = s.atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom).entity;
    // Creating the atom raised the resort level and the modified flag; both are cleared here so
    // that the checks below see only what deletion does.
    requestPoolResort(s);
    setStructureModified(s, false);
    EXPECT_FALSE(s.deletion.purgeDeletedEntities());   // nothing marked
    EXPECT_FALSE(isStructureModified(s));

    ASSERT_TRUE(s.deletion.deleteEntityLocked(e));
    EXPECT_FALSE(isStructureModified(s));   // marking alone does not
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    s.bondAngleJob.dirty = 0;
    EXPECT_TRUE(s.deletion.purgeDeletedEntities());
    EXPECT_FALSE(s.isValidEntity(e));
    EXPECT_TRUE(isStructureModified(s));
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::ResortPools);
    EXPECT_TRUE(s.bondAngleJob.isDirty());
    {
        std::shared_lock hold(s.lock);
        EXPECT_FALSE(s.registry.all_of<Scene::TagComponent>(e));
    }
    const entt::entity reused = s.createEntity();
    // EnTT reuses the freed slot: the index part matches e, while the version part is one higher,
    // so the old handle e stays invalid.
    EXPECT_EQ(entt::to_entity(reused), entt::to_entity(e));
    EXPECT_EQ(entt::to_version(reused), entt::to_version(e) + 1);
}

TEST(DeletionManager, CreateEntityMarksModifiedAndRaisesTheLevel)
{
    Document doc;
    Structure& s = doc.add();
    setStructureModified(s, false);
    s.createEntity();
    EXPECT_TRUE(isStructureModified(s));
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::ResortPools);
}

TEST(DeletionManager, RemoveUnitCellAtomsEmptiesConnectivity)
{
    Document doc;
    Structure& s = doc.add();
    // The record gives the size check below something to detect, although the structure has no
    // unit cell atoms to remove.
    s.periodicConnectivity.records.push_back({});
    RemoveUnitCellAtomsCommand noAtoms;
    EXPECT_TRUE(noAtoms.execute(s));
    EXPECT_EQ(s.periodicConnectivity.size(), 0u);

    const entt::entity uc = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::UnitCellAtom).entity;
    const entt::entity au = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::AsymmetricUnitAtom).entity;
    const entt::entity scene = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::SceneAtom).entity;
    RemoveUnitCellAtomsCommand removeCell;
    EXPECT_TRUE(removeCell.execute(s));
    EXPECT_FALSE(s.isValidEntity(uc));
    EXPECT_TRUE(s.isValidEntity(au));
    // The test requests no sort here, so the command itself must have left the lists up to date.
    EXPECT_TRUE(s.entityLists.allUnitCellAtoms.empty());
    RemoveAsymmetricUnitAtomsCommand removeAsymmetric;
    EXPECT_TRUE(removeAsymmetric.execute(s));
    EXPECT_FALSE(s.isValidEntity(au));
    EXPECT_TRUE(s.isValidEntity(scene));
    EXPECT_EQ(s.entityLists.allAtoms, std::vector<entt::entity>{scene});
}
