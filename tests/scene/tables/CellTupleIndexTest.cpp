/*
 * Rebuilds the index that leads from a cell tuple and an atom id to a scene atom, and checks it
 * for negative cells, repeated ids, atoms without a tuple and an invalid cell. It also runs the
 * purge and list update commands and follows the pending re-sort level. Where atoms exist, the
 * pools are sorted before the index is rebuilt or an entity is deleted.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../../chemistry/BondingFixture.h"
#include "crystal/BookkeepingCommands.h"
#include "scene/tables/CellTupleIndex.h"
#include "scene/Components.h"

using namespace bondingtest;

namespace {

// Answers 0 both for a missing cell and for an id missing from its cell. The index has its own
// mutex, held here until the value is copied out of the bucket.
std::uint32_t lookup(Structure& s, CellTuple tuple, std::uint32_t atomId)
{
    std::lock_guard lock(s.cellTupleIndex.mutex);
    const CellTupleEntry* entry = findCellTupleBucket(s.cellTupleIndex, tuple);
    if (entry == nullptr)
        return 0;
    const auto it = entry->atoms.find(atomId);
    return it == entry->atoms.end() ? 0 : it->second;
}

// The atom is created before the lock is taken for the setters. A fractional x of -0.5 puts it in
// cell -1, not 0.
AtomEntity placed(Structure& s, std::uint32_t atomId, const std::array<double, 3>& f)
{
    AtomEntity atom = sceneAtom(s, 6, f);
    std::unique_lock hold(s.lock);
    atom.setAtomId(atomId);
    atom.setFractionalCoordinate(f);
    return atom;
}

TEST(CellTupleIndex, RebuildMapsEachCellsAtomIdsToTheirSceneAtoms)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    periodictest::setCell(s, 1, 5, 5, 5);
    const AtomEntity home = placed(s, 1, {0.5, 0.5, 0.5});
    const AtomEntity left = placed(s, 1, {-0.5, 0.5, 0.5});
    const AtomEntity early = placed(s, 2, {0.2, 0.2, 0.2});
    const AtomEntity late = placed(s, 2, {0.3, 0.3, 0.3});
    const AtomEntity bare = sceneAtom(s, 6, {7, 7, 7});
    {
        std::unique_lock hold(s.lock);
        // bare is const, so the id is set through a copy of the handle, which refers to the same
        // entity.
        AtomEntity(bare).setAtomId(3);
        s.registry.remove<Scene::CellTupleComponent>(bare.entity);
    }
    sortPoolsIfRequested(s);
    RebuildCellTupleIndexCommand rebuild;
    ASSERT_TRUE(rebuild.execute(s));
    EXPECT_EQ(lookup(s, {0, 0, 0}, 1), id(home));
    EXPECT_EQ(lookup(s, {-1, 0, 0}, 1), id(left));
    EXPECT_EQ(lookup(s, {0, 0, 0}, 2), id(late));   // the later atom of the list wins
    EXPECT_EQ(lookup(s, {0, 0, 0}, 3), id(bare));   // no cell tuple: cell (0, 0, 0)
    EXPECT_EQ(lookup(s, {1, 0, 0}, 1), 0u);
    (void)early;

    // An invalid cell empties the index and answers false.
    {
        std::unique_lock hold(s.lock);
        getUnitCellContext(s)->cellParameters.a = 0.0;
    }
    EXPECT_FALSE(rebuildCellTupleIndex(s));
    // The earlier rebuild had filled the index, so being empty now shows that the failure cleared
    // it.
    EXPECT_TRUE(s.cellTupleIndex.cells.empty());
}

TEST(CellTupleIndex, NoSceneAtomsGiveAnEmptyIndex)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    periodictest::setCell(s, 1, 5, 5, 5);
    EXPECT_TRUE(rebuildCellTupleIndex(s));
    EXPECT_TRUE(s.cellTupleIndex.cells.empty());
}

TEST(BookkeepingCommands, PurgeAndLabelRequests)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    PurgeDeletedEntitiesCommand purge;
    // Nothing has been deleted yet, so there is nothing to purge.
    EXPECT_FALSE(purge.execute(s));
    const AtomEntity atom = sceneAtom(s, 6, {0, 0, 0});
    sortPoolsIfRequested(s);
    ASSERT_TRUE(s.deletion.deleteEntityLocked(atom.entity));
    EXPECT_TRUE(purge.execute(s));
    // The purge also settles the re-sort, leaving no level pending.
    EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    EXPECT_TRUE(s.entityLists.copyOf(&EntityLists::allAtoms).empty());

    RequestListUpdateCommand update;
    EXPECT_TRUE(update.execute(s));   // no labels

    // A pending re-sort runs once whatever level asked for it; nothing is left pending.
    for (const ResortLevel level : {ResortLevel::None, ResortLevel::ResortPools}) {
        s.entityLists.raiseResortLevel(level);
        EXPECT_TRUE(requestPoolResort(s));
        EXPECT_EQ(s.entityLists.pendingResortLevel(), ResortLevel::None);
    }
    EXPECT_TRUE(sortPoolsIfRequested(s));
}

}  // namespace
