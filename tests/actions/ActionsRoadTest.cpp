// One session headless, one delivery per simulated frame: open a file on a pool worker, toggle
// atoms, delete all bonds, undo, redo, reset, close through the save question, and step
// between structures with Tab.
#include "ActionsFixture.h"

#include "actions/events/DeleteAllEvents.h"
#include "actions/events/DisplayEvents.h"
#include "actions/events/DocumentEvents.h"
#include "actions/events/FileEvents.h"
#include "actions/events/UndoEvents.h"
#include "scene/contexts/StructureContexts.h"
#include "history/UndoHistory.h"

#include <QRunnable>
#include <QThreadPool>

namespace {

// The member pointer picks the list, so one helper serves every entity list. Pools are sorted here
// before the copy because frame() sorts them only when its purge returns true.
std::size_t liveCount(Structure& s, const EntityLists::List EntityLists::*list)
{
    s.entityLists.sortPools();
    return s.entityLists.copyOf(list).size();
}

bool atomsShown(Structure& s)
{
    // Held shared while the scene context is read; bit 0 of the visibility mask is the one the
    // atoms toggle changes.
    std::shared_lock hold(s.lock);
    return (getSceneContext(s).visibility & 1u) != 0;
}

} // namespace

using ActionsRoadTest = ActionsFixture;

TEST_F(ActionsRoadTest, OpenEditUndoRedoResetCloseAndCycle)
{
    const std::string water = std::string(QUORVIN_TEST_DATA_DIR) + "/xyz/water.xyz";
    const std::string silicon = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/2104737_Si.cif";
    Application* application = app.get();
    // The trigger runs the listeners on the pool thread itself. The raw application pointer
    // suffices because the wait below ends before the fixture can destroy the application.
    for (const std::string& path : {water, silicon})
        QThreadPool::globalInstance()->start(
            QRunnable::create([application, path] { application->dispatcher.trigger(OpenFileEvent{path, 0, {}, 0}); }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    // Several frames leave room for events that are queued while others are being delivered.
    for (int i = 0; i < 3; ++i)
        frame();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front();

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> s;
    // The two workers may finish in either order, so the document is found by file name and not by
    // position.
    for (const DocumentStructureRef& ref : context->documents.allStructures())
        if (std::shared_ptr<Document> d = ref.document.lock(); d && d->fileName == "water.xyz") {
            document = d;
            s = ref.structure.lock();
        }
    ASSERT_TRUE(s);
    // The loaded state is itself the first history step, which is why one step exists and yet
    // nothing can be undone.
    ASSERT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_FALSE(s->undoHistory->canUndo());
    const std::size_t bonds = liveCount(*s, &EntityLists::allBonds);
    ASSERT_GT(bonds, 0u);
    EXPECT_FALSE(document->isModified());

    app->enqueue<ToggleAtomsEvent>(ToggleAtomsEvent{s});
    frame();
    EXPECT_FALSE(atomsShown(*s));
    app->enqueue<DeleteAllBondsEvent>(DeleteAllBondsEvent{s});
    frame();
    EXPECT_EQ(liveCount(*s, &EntityLists::allBonds), 0u);
    // Loaded state, toggle and deletion make three steps; current is a zero-based index, so the
    // newest is 2.
    EXPECT_EQ(s->undoHistory->steps.size(), 3u);
    EXPECT_EQ(s->undoHistory->current, 2);

    // Moves from step 2 to step 1: the bonds return while the atoms stay hidden, which shows that
    // only the last edit was taken back.
    app->enqueue<UndoEvent>(UndoEvent{s});
    frame();
    EXPECT_EQ(liveCount(*s, &EntityLists::allBonds), bonds);
    EXPECT_FALSE(atomsShown(*s)) << "back to the state after the toggle";
    EXPECT_EQ(services.viewOf(s).message, "Undo Action");

    app->enqueue<RedoEvent>(RedoEvent{s});
    frame();
    EXPECT_EQ(liveCount(*s, &EntityLists::allBonds), 0u);
    EXPECT_EQ(services.viewOf(s).message, "Redo Action");

    // Starts from the redone deletion, so both edits have to disappear at once: bonds back and
    // atoms visible again.
    app->enqueue<ResetStructureEvent>(ResetStructureEvent{s});
    frame();
    EXPECT_EQ(liveCount(*s, &EntityLists::allBonds), bonds);
    EXPECT_TRUE(atomsShown(*s));
    EXPECT_FALSE(isStructureModified(*s)) << "the file's state was unmodified";
    EXPECT_EQ(services.viewOf(s).message, "Reset Structure");

    // Tab from the water structure reaches the other file's structure.
    context->documents.setCurrent(document, s);
    // Starts from the current structure set just above; with two structures listed, the next one
    // must be the silicon file's.
    app->enqueue<SelectNextStructureEvent>(SelectNextStructureEvent{0});
    frame();
    frame();
    const std::shared_ptr<Structure> other = context->documents.activeStructure().lock();
    ASSERT_TRUE(other);
    EXPECT_NE(other, s);

    // Closing the edited file asks first; the question's "No" closes it.
    setStructureModified(*s, true);
    // With 0 as second value a modified document only raises the question, so both structures
    // remain listed. The 1 sent below stands for the answer and closes without asking again.
    app->enqueue<CloseFileEvent>(CloseFileEvent{document, 0});
    frame();
    ASSERT_EQ(services.windows().size(), 1u);
    EXPECT_EQ(services.windows()[0].kind, WindowKind::SaveFileConfirmation);
    EXPECT_EQ(context->documents.allStructures().size(), 2u);
    app->enqueue<CloseFileEvent>(CloseFileEvent{document, 1});
    frame();
    EXPECT_EQ(context->documents.allStructures().size(), 1u);
    // The test's own shared pointer keeps the structure alive after its document has left the
    // list, so its view can still be looked up.
    EXPECT_TRUE(services.viewOf(s).closeRequested);
}
