// The delete-all commands: what they mark, what the end-of-frame purge leaves, and their steps.
#include "actions/ActionsFixture.h"

#include "actions/events/DeleteAllEvents.h"
#include "actions/events/UndoEvents.h"
#include "chemistry/BondManager.h"
#include "scene/Components.h"
#include "history/UndoHistory.h"

namespace {

// Takes a pointer to a member of EntityLists, so one helper counts any of the lists. It sorts
// first, because the lists would otherwise not show the latest changes.
std::size_t countOf(Structure& s, const EntityLists::List EntityLists::*list)
{
    s.entityLists.sortPools();
    return s.entityLists.copyOf(list).size();
}

// Counts entities that are marked but not yet purged, so it is only useful between a delete
// command and the end of the frame.
std::size_t markedCount(Structure& s)
{
    std::shared_lock hold(s.lock);
    return s.registry.view<Scene::DeletedComponent>().size();
}

// A chain of n + 1 atoms joined by n bonds of the given types (single where none is given).
void buildChain(Structure& s, std::size_t n, const std::map<std::size_t, std::uint8_t>& types)
{
    // The map's key is the index of a bond, and bond i joins atoms i and i + 1: {2, 10} gives the
    // bond between atoms 2 and 3 the type 10.
    std::vector<entt::entity> atoms;
    for (std::size_t i = 0; i <= n; ++i)
        atoms.push_back(s.atomManager.createAtom(6, {1.5 * static_cast<double>(i), 0, 0}, "C", AtomKind::SceneAtom)
                            .entity);
    for (std::size_t i = 0; i < n; ++i) {
        const auto type = types.find(i);
        s.bondManager->createBond(atoms[i], atoms[i + 1], type == types.end() ? 1 : type->second,
                                  BondCreationMode::Create);
    }
    s.entityLists.sortPools();
}

} // namespace

using DeleteAllCommandsTest = ActionsFixture;

TEST_F(DeleteAllCommandsTest, WeakInteractionsAreHydrogenVanDerWaalsMetallophilicAndNone)
{
    const std::shared_ptr<Structure> s = addStructure();
    // Of the 20 bonds, 2, 7 and 11 (type 10) and 15 (type 255) must go. Bonds 16 and 17, of types
    // 2 and 12, must stay like the single ones.
    buildChain(*s, 20, {{2, 10}, {7, 10}, {11, 10}, {15, 255}, {16, 2}, {17, 12}});
    app->enqueue<DeleteAllWeakInteractionsEvent>(DeleteAllWeakInteractionsEvent{s});
    // Delivers the events without running a frame, so the four marks can be counted before the
    // purge turns 20 bonds into 16.
    app->deliverQueuedEvents();
    EXPECT_EQ(markedCount(*s), 4u);
    EXPECT_EQ(services.viewOf(s).message, "All Weak Interactions Deleted");
    frame();
    EXPECT_EQ(countOf(*s, &EntityLists::allBonds), 16u);
    EXPECT_EQ(countOf(*s, &EntityLists::allAtoms), 21u);
}

TEST_F(DeleteAllCommandsTest, AtomsBondsLinesIsThreeCommandsAndOneUndoBringsTheAtomsBack)
{
    const std::shared_ptr<Structure> s = addStructure();
    buildChain(*s, 3, {});
    s->lineManager.createLine({0, 0, 0}, {1, 1, 1}, {1, 0, 0, 1}, 1.0f);
    s->entityLists.sortPools();
    // Records the untouched state as the first step; with one step for each of the three commands
    // this makes four.
    s->undoHistory->recordUndoStep(SnapshotKind::WholeStructure, false, true);
    NotificationRecorder recorder;
    // The view keeps only the latest message, so a recorder is needed to see all three and their
    // order.
    app->dispatcher.sink<NotificationEvent>().connect<&NotificationRecorder::onNotification>(recorder);

    app->enqueue<DeleteAllAtomsBondsLinesEvent>(DeleteAllAtomsBondsLinesEvent{s});
    frame();
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"All Lines Deleted", "All Bonds Deleted", "All Atoms Deleted"}));
    EXPECT_EQ(s->undoHistory->steps.size(), 4u);
    EXPECT_EQ(countOf(*s, &EntityLists::allAtoms), 0u);
    EXPECT_EQ(countOf(*s, &EntityLists::allLines), 0u);

    app->enqueue<UndoEvent>(UndoEvent{s});
    frame();   // the bonds were marked in the step undone to, so the purge takes them again
    EXPECT_EQ(countOf(*s, &EntityLists::allAtoms), 4u);
    EXPECT_EQ(countOf(*s, &EntityLists::allBonds), 0u);
    EXPECT_EQ(countOf(*s, &EntityLists::allLines), 0u);
    // The recorder is a local object; the dispatcher must drop its pointer before the test
    // returns.
    app->dispatcher.disconnect(&recorder);
}

TEST_F(DeleteAllCommandsTest, AtomsTakeTheirBondsAndEmptyListsStillReportAndRecord)
{
    const std::shared_ptr<Structure> s = addStructure();
    buildChain(*s, 2, {});
    // Triggered without a frame, so the marks are still there to be counted.
    app->dispatcher.trigger(DeleteAllAtomsEvent{s});
    EXPECT_EQ(markedCount(*s), 5u) << "three atoms and the two bonds attached to them";

    // The structure has no labels, yet the command reports and records like any other.
    app->dispatcher.trigger(DeleteAllLabelsEvent{s});
    EXPECT_EQ(services.viewOf(s).message, "All Labels Deleted");
    EXPECT_EQ(s->undoHistory->steps.size(), 2u);
    EXPECT_EQ(s->undoHistory->steps.back().kind, SnapshotKind::WholeStructure);
}
