/*
 * Tests the cached entity lists that a structure keeps for its atoms, bonds, boxes and elements.
 * Changes to entities only raise a pending resort level; the lists stay stale until
 * sortPoolsIfRequested, requestPoolResort or sortPools runs. At level ResortPools the rebuild
 * sorts the atom pools and refills the lists from the registry, while at RebuildLists it redoes
 * only the selection and element lists and still relies on the existing allAtoms. The last test
 * checks that a rebuild on several threads gives the same lists, in the same order, as one thread.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "SceneFixture.h"
#include "scene/atoms/AtomComponents.h"
#include "chemistry/BondManager.h"
#include "scene/Components.h"
#include "scene/bonds/BondEntity.h"

using scenetest::Document;

namespace {

// createAtom hands out ids in order of creation, so the id is overwritten afterwards to let a test
// choose an order that differs from it.
AtomEntity atomWithId(Structure& s, std::uint8_t element, std::uint32_t id, AtomKind kind = AtomKind::SceneAtom)
{
    AtomEntity atom = s.atomManager.createAtom(element, {0, 0, 0}, "", kind);
    std::unique_lock hold(s.lock);
    atom.setAtomId(id);
    return atom;
}

}  // namespace

TEST(EntityLists, NewStructureHasEmptyLists)
{
    Document doc;
    Structure& s = doc.add(StructureCreationFlags::NoDefaults);
    EXPECT_TRUE(s.entityLists.allRenderables.empty());
    EXPECT_TRUE(s.entityLists.allAtoms.empty());
    EXPECT_TRUE(s.entityLists.presentElements.empty());
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    // takeListsChanged returns the flag and clears it in one step, so a second reader finds it
    // unset.
    EXPECT_TRUE(s.entityLists.takeListsChanged());
    EXPECT_FALSE(s.entityLists.listsChangedFlag());
}

TEST(EntityLists, SceneAtomsInAscendingAtomId)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity a5 = atomWithId(s, 6, 5);
    const AtomEntity a2 = atomWithId(s, 6, 2);
    const AtomEntity a9 = atomWithId(s, 6, 9);
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::ResortPools);
    // Selected in the order 9, 2, but the selected list must come out by atom id as 2, 9.
    s.selection.setSelected(a9.entity, true);
    s.selection.setSelected(a2.entity, true);
    sortPoolsIfRequested(s);
    const std::vector<entt::entity> expected{a2.entity, a5.entity, a9.entity};
    EXPECT_EQ(s.entityLists.allAtoms, expected);
    EXPECT_EQ(s.entityLists.selectableAtoms, expected);
    EXPECT_EQ(s.entityLists.visibleAtoms, expected);
    EXPECT_EQ(s.entityLists.selectedAtoms, (std::vector<entt::entity>{a2.entity, a9.entity}));
    // The scene atom pool itself is sorted: a view led by it ascends.
    std::vector<entt::entity> walked;
    for (const entt::entity e : s.registry.view<const Scene::AtomComponent>())
        walked.push_back(e);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
}

TEST(EntityLists, UnitCellAtomsBySiteThenOperation)
{
    Document doc;
    Structure& s = doc.add();
    // Pairs of site and operation. Sorted by site first they read (1, 0), (1, 3), (2, 1), which
    // are made[2], made[1] and made[0].
    const std::pair<std::uint32_t, std::uint8_t> keys[] = {{2, 1}, {1, 3}, {1, 0}};
    std::vector<entt::entity> made;
    for (const auto& [site, op] : keys) {
        AtomEntity atom = s.atomManager.createAtom(14, {0, 0, 0}, "", AtomKind::UnitCellAtom);
        std::unique_lock hold(s.lock);
        atom.setSiteId(site);
        atom.setSymmetryOperationIndex(op);
        made.push_back(atom.entity);
    }
    const AtomEntity au3 = atomWithId(s, 8, 0, AtomKind::AsymmetricUnitAtom);
    const AtomEntity au1 = atomWithId(s, 8, 0, AtomKind::AsymmetricUnitAtom);
    {
        std::unique_lock hold(s.lock);
        // The handles are const, so the setters are called on copies, which name the same entity
        // and change its components.
        AtomEntity(au3).setSiteId(3);
        AtomEntity(au1).setSiteId(1);
    }
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.allUnitCellAtoms, (std::vector<entt::entity>{made[2], made[1], made[0]}));
    EXPECT_EQ(s.entityLists.allAsymmetricUnitAtoms, (std::vector<entt::entity>{au1.entity, au3.entity}));
    EXPECT_TRUE(s.entityLists.allAtoms.empty());   // bookkeeping atoms are no scene atoms
    EXPECT_TRUE(s.entityLists.allRenderables.empty());
}

TEST(EntityLists, OtherKindsKeepPoolOrder)
{
    Document doc;
    Structure& s = doc.add();
    const BoxEntity a = s.boxManager.createBox("A");
    const BoxEntity b = s.boxManager.createBox("B");
    const BoxEntity c = s.boxManager.createBox("C");
    requestPoolResort(s);
    // Boxes are not sorted by any key, so they come out in the order they were created.
    EXPECT_EQ(s.entityLists.allBoxes, (std::vector<entt::entity>{a.entity, b.entity, c.entity}));
    EXPECT_EQ(s.entityLists.allRenderables, (std::vector<entt::entity>{a.entity, b.entity, c.entity}));
    EXPECT_EQ(s.entityLists.selectableBoxes.size(), 3u);
    EXPECT_EQ(s.entityLists.visibleBoxes.size(), 3u);
}

TEST(EntityLists, LevelOneRebuildsOnlySelectionAndElements)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity first = atomWithId(s, 8, 1);
    requestPoolResort(s);
    // A new atom and a hidden box are not seen by a level-1 rebuild.
    const AtomEntity second = atomWithId(s, 8, 2);
    {
        // resortLevel is guarded by structureMutex. Clearing it by hand drops the full rebuild
        // that creating the second atom had asked for, so the selections below raise it only to
        // RebuildLists.
        std::lock_guard guard(s.entityLists.structureMutex);
        s.entityLists.resortLevel = ResortLevel::None;   // as if only the selection had changed
    }
    s.selection.setSelected(first.entity, true);
    s.selection.setSelected(second.entity, true);
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::RebuildLists);
    sortPoolsIfRequested(s);
    EXPECT_EQ(s.entityLists.allAtoms, std::vector<entt::entity>{first.entity});
    EXPECT_EQ(s.entityLists.visibleAtoms, std::vector<entt::entity>{first.entity});
    EXPECT_EQ(s.entityLists.selectedAtoms, std::vector<entt::entity>{first.entity});   // from the old allAtoms
    EXPECT_EQ(s.entityLists.fullySelectedElements, std::vector<std::uint8_t>{8});
    EXPECT_EQ(s.entityLists.selectedRenderables.size(), 2u);   // a view over the storages
    // A raise to 3 before the sort turns it into a full rebuild.
    s.entityLists.raiseResortLevel(ResortLevel::RebuildLists);
    s.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    sortPoolsIfRequested(s);
    EXPECT_EQ(s.entityLists.allAtoms.size(), 2u);
}

// The index tables cover the atom storages only; a level-1 rebuild still walks the allAtoms of the
// last full one, which can name an atom destroyed since, with an index past every table.
TEST(EntityLists, LevelOneWalksAtomsGoneSinceTheFullRebuild)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity kept = atomWithId(s, 14, 1);
    const AtomEntity gone = atomWithId(s, 8, 2);
    requestPoolResort(s);
    {
        std::unique_lock hold(s.lock);
        // Destroyed straight in the registry, past the deletion manager, so allAtoms goes on
        // naming the entity.
        s.registry.destroy(gone.entity);
    }
    {
        std::lock_guard guard(s.entityLists.structureMutex);
        s.entityLists.resortLevel = ResortLevel::None;
    }
    s.entityLists.raiseResortLevel(ResortLevel::RebuildLists);
    s.selection.setSelected(kept.entity, true);
    sortPoolsIfRequested(s);
    EXPECT_EQ(s.entityLists.selectedAtoms, std::vector<entt::entity>{kept.entity});
    // The gone atom reads as no element with no flags, as it did when the tables spanned every entity.
    EXPECT_EQ(s.entityLists.presentElements, (std::vector<std::uint8_t>{0, 14}));
    // Element 0, as which the gone atom reads, is present but not selected, so only 14, whose one
    // atom is selected, is listed.
    EXPECT_EQ(s.entityLists.fullySelectedElements, std::vector<std::uint8_t>{14});
}

TEST(EntityLists, ElementLists)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity o1 = atomWithId(s, 8, 1);
    atomWithId(s, 14, 2);
    atomWithId(s, 8, 3);
    // One hidden atom is enough to take element 8 out of the fully visible list, though atom 3 of
    // that element is still visible.
    AtomEntity(o1).setVisible(false);
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.presentElements, (std::vector<std::uint8_t>{8, 14}));
    EXPECT_EQ(s.entityLists.fullyVisibleElements, (std::vector<std::uint8_t>{14}));
    EXPECT_TRUE(s.entityLists.fullySelectedElements.empty());
    atomWithId(s, 1, 4);
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.presentElements, (std::vector<std::uint8_t>{1, 8, 14}));
    // Element numbers use the low seven bits.
    atomWithId(s, 128 + 26, 5);
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.presentElements, (std::vector<std::uint8_t>{1, 8, 14, 26}));
}

TEST(EntityLists, MarkedEntitiesLeaveAtTheNextFullRebuild)
{
    Document doc;
    Structure& s = doc.add();
    const AtomEntity a = atomWithId(s, 8, 1);
    const AtomEntity b = atomWithId(s, 8, 2);
    requestPoolResort(s);
    ASSERT_TRUE(s.deletion.deleteEntityLocked(a.entity));
    EXPECT_EQ(s.entityLists.allAtoms.size(), 2u);   // stale until the next sort
    requestPoolResort(s);
    EXPECT_EQ(s.entityLists.allAtoms, std::vector<entt::entity>{b.entity});
    EXPECT_EQ(s.entityLists.allRenderables, std::vector<entt::entity>{b.entity});
    EXPECT_TRUE(s.isValidEntity(a.entity));   // marked, not yet purged
}

TEST(EntityLists, CopiesAreIndependentOfLaterRebuilds)
{
    Document doc;
    Structure& s = doc.add();
    atomWithId(s, 8, 1);
    requestPoolResort(s);
    // The copy is a separate list, chosen by member pointer, so it keeps its one atom while the
    // next rebuild takes allAtoms to two.
    const EntityLists::List copy = s.entityLists.copyOf(&EntityLists::allAtoms);
    atomWithId(s, 8, 2);
    requestPoolResort(s);
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::presentElements), std::vector<std::uint8_t>{8});
}

namespace {

// A structure large enough for the rebuild to use worker threads: every atom kind with scrambled
// ids, selected, hidden and deleted entities, and bonds. The same calls give the same entities.
void fillLargeStructure(Structure& s)
{
    constexpr std::uint32_t kAtoms = 70000;
    std::vector<entt::entity> sceneAtoms;
    for (std::uint32_t i = 0; i < kAtoms; ++i) {
        const AtomKind kind = i % 5 == 0 ? AtomKind::UnitCellAtom
                                         : (i % 5 == 1 ? AtomKind::AsymmetricUnitAtom : AtomKind::SceneAtom);
        AtomEntity atom = s.atomManager.createAtom(static_cast<std::uint8_t>(1 + i % 20), {0, 0, 0}, "", kind);
        {
            std::unique_lock hold(s.lock);
            // 7919 and 70000 share no factor, so the ids are scrambled without duplicates: i = 1
            // gives 7919, and i = 9 gives 71271 % 70000 = 1271.
            atom.setAtomId((i * 7919u) % kAtoms);
            // Sites and operations do repeat: the unit cell atoms i = 0 and i = 34895 both get
            // site 0 and operation 0. Such ties must end in the same order for one thread and for
            // eight, or the comparison of the lists fails.
            atom.setSiteId((i * 31u) % 997u);
            atom.setSymmetryOperationIndex(static_cast<std::uint8_t>(i % 7));
        }
        if (kind != AtomKind::SceneAtom)
            continue;
        sceneAtoms.push_back(atom.entity);
        if (i % 3 == 0)
            s.selection.setSelected(atom.entity, true);
        if (i % 4 == 0)
            atom.setVisible(false);
    }
    // Pairs neighbours in sceneAtoms for k = 0, 2 and so on up to 2998, which makes 1500 bonds;
    // every third one is selected.
    for (std::size_t k = 0; k + 1 < 3000; k += 2) {
        const BondEntity bond = s.bondManager->createBond(sceneAtoms[k], sceneAtoms[k + 1], 1,
                                                          BondCreationMode::Create);
        if (k % 6 == 0)
            s.selection.setSelected(bond.entity, true);
    }
    // Marks 840 of the 42000 scene atoms without purging, so the rebuild meets entities it has to
    // leave out. A failed ASSERT here returns from this helper only, and the calling test goes on.
    for (std::size_t k = 0; k < sceneAtoms.size(); k += 50)
        ASSERT_TRUE(s.deletion.deleteEntityLocked(sceneAtoms[k]));
}

using ListMember = const EntityLists::List EntityLists::*;
using ElementMember = const EntityLists::ElementList EntityLists::*;

// Pointers to members let one loop read the same list from both structures. The box lists are left
// out because expectSameLists requires each list to be filled, and fillLargeStructure creates no
// boxes.
constexpr ListMember kLists[] = {
    &EntityLists::allRenderables,        &EntityLists::allAtoms,           &EntityLists::allAsymmetricUnitAtoms,
    &EntityLists::allUnitCellAtoms,      &EntityLists::allBonds,           &EntityLists::selectableRenderables,
    &EntityLists::selectableAtoms,       &EntityLists::selectableBonds,    &EntityLists::selectedRenderables,
    &EntityLists::selectedAtoms,         &EntityLists::selectedBonds,      &EntityLists::visibleRenderables,
    &EntityLists::visibleAtoms,          &EntityLists::visibleBonds,
};
constexpr ElementMember kElementLists[] = {&EntityLists::presentElements, &EntityLists::fullySelectedElements,
                                           &EntityLists::fullyVisibleElements};

// Entity ids from two structures can be compared because both were filled by the same calls in the
// same order.
void expectSameLists(const EntityLists& serial, const EntityLists& parallel)
{
    for (std::size_t k = 0; k < std::size(kLists); ++k) {
        // Two empty lists would compare equal and prove nothing.
        EXPECT_FALSE((serial.*kLists[k]).empty()) << "list " << k;
        EXPECT_EQ(serial.*kLists[k], parallel.*kLists[k]) << "list " << k;
    }
    // Only equality is asked of these: just a part of the scene atoms of each element is selected,
    // so fullySelectedElements may rightly be empty.
    for (std::size_t k = 0; k < std::size(kElementLists); ++k)
        EXPECT_EQ(serial.*kElementLists[k], parallel.*kElementLists[k]) << "element list " << k;
}

}  // namespace

TEST(EntityLists, RebuildOnWorkerThreadsMatchesOneThread)
{
    Document doc;
    Structure& serial = doc.add();
    Structure& parallel = doc.add();
    fillLargeStructure(serial);
    fillLargeStructure(parallel);
    // The thread count is static and so shared by both structures, which is why it is set again
    // before each sort.
    EntityLists::setRebuildThreads(1);
    serial.entityLists.sortPools();
    EntityLists::setRebuildThreads(8);
    parallel.entityLists.sortPools();
    expectSameLists(serial.entityLists, parallel.entityLists);
    // The sorted pools too: views led by them walk in the same order.
    std::vector<entt::entity> walkedSerial, walkedParallel;
    for (const entt::entity e : serial.registry.view<const Scene::UnitCellAtomComponent>())
        walkedSerial.push_back(e);
    for (const entt::entity e : parallel.registry.view<const Scene::UnitCellAtomComponent>())
        walkedParallel.push_back(e);
    EXPECT_EQ(walkedSerial, walkedParallel);

    // A selection-only rebuild on both.
    for (Structure* s : {&serial, &parallel}) {
        // Index 1 names the same entity in both structures, as the lists have just been compared.
        s->selection.setSelected(s->entityLists.allAtoms[1], false);
        s->selection.setSelected(s->entityLists.allBonds[1], true);
        s->entityLists.raiseResortLevel(ResortLevel::RebuildLists);
    }
    EntityLists::setRebuildThreads(1);
    serial.entityLists.sortPools();
    EntityLists::setRebuildThreads(8);
    parallel.entityLists.sortPools();
    // The static setting outlives this test, so leaving 8 in place would carry over into later
    // tests in the same process.
    EntityLists::setRebuildThreads(0);
    expectSameLists(serial.entityLists, parallel.entityLists);
}
