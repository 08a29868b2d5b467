// The dialog requests, the runnables that open the command line's files, and the listeners that
// open, import, activate, step through and close documents.
#include "actions/ActionsFixture.h"

#include "actions/ShowingOrder.h"

#include "actions/events/DocumentEvents.h"
#include "actions/events/FileEvents.h"
#include "app/AppContext.h"
#include "app/dialogs/FileDialogs.h"
#include "base/PoolJobs.h"    // fileJobPool, frameDataPool
#include "threads/JobPool.h"  // start, waitForDone
#include "scene/atoms/AtomEntity.h"
#include "scene/KindComponents.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/RendererSettings.h"
#include "settings/ViewDefaults.h"
#include "history/UndoHistory.h"
#include "actions/events/DocumentEvents.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

// Looks through Qt's top-level widgets, so it must be called on the GUI thread. A dialog that was
// rejected but not yet deleted is hidden and passes for none; if two were visible, the first one
// found would be returned, which is why the test rejects each dialog before asking for the next.
QFileDialog* openFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Its listener runs on pool workers, perhaps two at once, so both sets are filled under the mutex.
// Being sets, they compare equal whichever worker finishes first. The tests read them without the
// lock, but only after waitForDone has returned.
struct OpenRecorder
{
    std::mutex mutex;
    std::set<std::string> paths;
    std::set<std::thread::id> threads;
    void onOpen(const OpenFileEvent& event)
    {
        std::lock_guard lock(mutex);
        paths.insert(event.path);
        threads.insert(std::this_thread::get_id());
    }
};

} // namespace

using FileEventHandlerTest = ActionsFixture;

TEST_F(FileEventHandlerTest, DialogRequestsOpenLaterOnTheGuiThreadWithDefaultTitles)
{
    app->enqueue<ShowLoadFileDialogEvent>(ShowLoadFileDialogEvent{});
    // Delivery runs the listener, which only posts the work; the dialog itself appears in the
    // processEvents pass that follows. The null check in between tells the two stages apart.
    app->deliverQueuedEvents();
    EXPECT_EQ(openFileDialog(), nullptr) << "the listener only queues the dialog";
    QApplication::processEvents();
    QFileDialog* load = openFileDialog();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->windowTitle(), QStringLiteral("Load File..."));
    EXPECT_EQ(load->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(load->acceptMode(), QFileDialog::AcceptOpen);
    // Qt deletes a dialog with this attribute once it is done, so load must not be touched after
    // the reject below.
    EXPECT_TRUE(load->testAttribute(Qt::WA_DeleteOnClose));
    load->reject();
    QApplication::processEvents();

    SaveFileDialogRequest save;
    save.title = "Export Table";
    save.nameFilters = {"Text (*.txt)", "CSV (*.csv)"};
    app->enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{save});
    app->deliverQueuedEvents();
    QApplication::processEvents();
    QFileDialog* dialog = openFileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export Table"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Text (*.txt)", "CSV (*.csv)"}));
    dialog->reject();
    QApplication::processEvents();

    // A request with neither title nor filters, to reach the default title of the save dialog
    // after the explicit one above.
    app->enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{});
    app->deliverQueuedEvents();
    QApplication::processEvents();
    ASSERT_NE(openFileDialog(), nullptr);
    EXPECT_EQ(openFileDialog()->windowTitle(), QStringLiteral("Save File..."));
    openFileDialog()->reject();
    QApplication::processEvents();
}

TEST_F(FileEventHandlerTest, CommandLineFilesLoadOnWorkersWithoutWaitingForTheRenderer)
{
    OpenRecorder recorder;
    app->dispatcher.sink<OpenFileEvent>().connect<&OpenRecorder::onOpen>(recorder);
    // Pins the precondition: no renderer exists here, so the events that arrive below cannot have
    // waited for one.
    ASSERT_EQ(app->vulkan.rendererState.load(), Tolmerand::Vulkan::RendererState::None);
    startOpenFileRunnables(*app, {"a.cif", "b.res"});
    ASSERT_TRUE(fileJobPool().waitForDone(std::chrono::milliseconds(5000)));
    EXPECT_EQ(recorder.paths, (std::set<std::string>{"a.cif", "b.res"}));
    // The test runs on the GUI thread, so its id must be missing from the threads that delivered
    // the events.
    EXPECT_FALSE(recorder.threads.contains(std::this_thread::get_id()));
    // The dispatcher keeps a plain pointer to the recorder, and the fixture's application outlives
    // this local. Without the disconnect a later OpenFileEvent would call into a dead object.
    app->dispatcher.disconnect(&recorder);

    // Once quitting has begun a runnable opens nothing.
    OpenRecorder late;
    app->dispatcher.sink<OpenFileEvent>().connect<&OpenRecorder::onOpen>(late);
    // Set before the runnables are started, so that they cannot slip past the flag and the result
    // does not depend on timing.
    app->vulkan.quitRequested.store(1);
    startOpenFileRunnables(*app, {"late.cif"});
    ASSERT_TRUE(fileJobPool().waitForDone(std::chrono::milliseconds(5000)));
    EXPECT_TRUE(late.paths.empty());
    app->dispatcher.disconnect(&late);
}

// The listener sleeps 100 ms between its two flags. The application is destroyed inside that gap,
// so finished can be true afterwards only if the destruction blocked until the listener returned.
TEST_F(FileEventHandlerTest, TheApplicationWaitsForAListenerStillLoading)
{
    unwireEventListeners(*app);
    struct SlowListener {
        // Both flags are written on a worker and read on the test's thread, hence atomics.
        std::atomic<bool> entered{false};
        std::atomic<bool> finished{false};
        void onOpen(const OpenFileEvent&)
        {
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            finished = true;
        }
    } listener;
    app->dispatcher.sink<OpenFileEvent>().connect<&SlowListener::onOpen>(listener);
    startOpenFileRunnables(*app, {"slow.cif"});
    // Polls for up to 1000 x 5 ms = 5 s. Destroying the application before the listener has been
    // entered would leave nothing to wait for, and the test would prove nothing.
    for (int i = 0; i < 1000 && !listener.entered; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(listener.entered);
    app.reset();  // waits for the listener: it must not touch a destroyed application
    EXPECT_TRUE(listener.finished);
    // The pool is reached without the application, so it can still be drained after the reset. The
    // runnable has to be over before the local listener goes out of scope.
    ASSERT_TRUE(fileJobPool().waitForDone(std::chrono::milliseconds(5000)));
}

namespace {

const std::string kWater = std::string(QUORVIN_TEST_DATA_DIR) + "/xyz/water.xyz";
const std::string kSilicon = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/2104737_Si.cif";

// Triggers the event on a thread of its own, as the file runnables do, and waits for it.
template<typename E>
void triggerOnWorker(Application& app, E event)
{
    // Capturing by reference is fine because the join comes before the return. The trigger is
    // synchronous, so once this function returns the listeners have run to their end, while events
    // they enqueued still wait for deliverQueuedEvents.
    std::thread worker([&app, &event] { app.dispatcher.trigger(std::move(event)); });
    worker.join();
}

// Returns a copy taken under the list's mutex, so that callers can compare the state before and
// after an open without holding the lock.
std::vector<std::string> recentFiles()
{
    std::lock_guard lock(rendererSettings().recentFiles.mutex);
    return rendererSettings().recentFiles.paths;
}

} // namespace

TEST_F(FileEventHandlerTest, AFailedOpenPostsOneBoxAndLeavesNothingBehind)
{
    const std::vector<std::string> recent = recentFiles();
    // An empty order with place 0 makes this a file on its own, with no other file to wait for.
    triggerOnWorker(*app, OpenFileEvent{"/nonexistent/none.xyz", 0, {}, 0});
    EXPECT_EQ(services.errors,
              (std::vector<std::string>{"The file '/nonexistent/none.xyz' cannot be opened because it was not found."}));
    EXPECT_TRUE(context->documents.structureEntries().empty());
    EXPECT_EQ(recentFiles(), recent);
    // The popup's count must come back to zero on the failure path as well, or the loading popup
    // would go on counting a job that has ended.
    EXPECT_EQ(services.pendingJobs(WindowKind::LoadingPopup), 0);
}

// A file of the command line is read while the renderer is being made; the document, its view
// and any message wait for the renderer, and nothing is shown when the program quits first.
TEST_F(FileEventHandlerTest, ReadFilesWaitForTheRendererBeforeTheyAreShown)
{
    const std::vector<std::string> recent = recentFiles();
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    // Three states: empty holds the workers back, false tells them that the program quits, true
    // that the renderer is there. Like waiting, it is read and written under the mutex.
    std::optional<bool> answer;
    // The callback refers to locals of this test, so no runnable may still be inside it when the
    // test ends; the waitForDone after each release sees to that.
    services.rendererWait = [&] {
        std::unique_lock lock(mutex);
        ++waiting;
        // The test and the blocked workers share one condition variable, so waking a single waiter
        // could wake the wrong one.
        changed.notify_all();
        changed.wait(lock, [&] { return answer.has_value(); });
        return *answer;
    };
    // Gives up after 10 s and returns false, which turns a worker that never arrives into a failed
    // assertion instead of a hang.
    const auto waitForWaiters = [&](int count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [&] { return waiting == count; });
    };
    const auto release = [&](bool value) {
        std::lock_guard lock(mutex);
        answer = value;
        changed.notify_all();
    };

    // The program quits before its renderer exists: neither the read file nor the failed one
    // shows anything.
    startOpenFileRunnables(*app, {QString::fromStdString(kWater), QStringLiteral("/nonexistent/none.xyz")});
    // Two waiters means that the missing file reaches the wait too: its error is held back just as
    // the document of the readable one is.
    ASSERT_TRUE(waitForWaiters(2));
    EXPECT_EQ(services.pendingJobs(WindowKind::LoadingPopup), 2) << "the popup counts both meanwhile";
    release(false);
    ASSERT_TRUE(fileJobPool().waitForDone(std::chrono::milliseconds(5000)));
    EXPECT_TRUE(context->documents.structureEntries().empty());
    EXPECT_TRUE(services.errors.empty());
    EXPECT_EQ(recentFiles(), recent);
    EXPECT_EQ(services.pendingJobs(WindowKind::LoadingPopup), 0);

    // The renderer comes: the file is listed with its view, the failure reported.
    {
        // Both are reset before the new runnables start. With the old answer of false they would
        // run straight through, and with waiting still at 2 the next waitForWaiters would succeed
        // before anyone had arrived.
        std::lock_guard lock(mutex);
        waiting = 0;
        answer.reset();
    }
    startOpenFileRunnables(*app, {QString::fromStdString(kWater), QStringLiteral("/nonexistent/none.xyz")});
    ASSERT_TRUE(waitForWaiters(2));
    EXPECT_TRUE(context->documents.structureEntries().empty()) << "not before the renderer";
    EXPECT_TRUE(services.errors.empty());
    release(true);
    ASSERT_TRUE(fileJobPool().waitForDone(std::chrono::milliseconds(5000)));
    const std::vector<DocumentStructureRef> all = context->documents.allStructures();
    // Two files were requested but only the readable one makes a document; the other shows up as
    // the error checked below.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(services.hasRenderView(all[0].structure));
    EXPECT_EQ(services.errors,
              (std::vector<std::string>{"The file '/nonexistent/none.xyz' cannot be opened because it was not found."}));
    EXPECT_EQ(services.pendingJobs(WindowKind::LoadingPopup), 0);
}

// The files of one request are shown in their order, however their reads end: a later file
// waits for the ones before it, and a failed one lets the next go.
TEST_F(FileEventHandlerTest, TheFilesOfOneRequestAreShownInTheirOrderWhateverWayEachEnds)
{
    const auto order = std::make_shared<ShowingOrder>(3);
    const auto listedPaths = [&] {
        std::vector<std::string> paths;
        for (const DocumentEntry& entry : context->documents.structureEntries())
            paths.push_back(entry.pathText);
        return paths;
    };
    std::thread third([&] { app->dispatcher.trigger(OpenFileEvent{kWater, 0, order, 2}); });
    // The pause gives the third file time to be read and to arrive at its turn, so that an empty
    // list speaks for the order and not for a slow read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(listedPaths().empty()) << "shown before the files before it";
    std::thread second([&] { app->dispatcher.trigger(OpenFileEvent{kSilicon, 0, order, 1}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(listedPaths().empty()) << "shown before the first file";
    // The missing file holds place 0. Its failure passes the turn to place 1, which shows the
    // silicon file, and that one passes it on to place 2. The helper waits only for the failed
    // open, so the other two threads are joined before the list is read.
    triggerOnWorker(*app, OpenFileEvent{"/nonexistent/none.xyz", 0, order, 0});
    second.join();
    third.join();
    // Started as water, then silicon, but listed by place: silicon at 1, water at 2.
    EXPECT_EQ(listedPaths(), (std::vector<std::string>{kSilicon, kWater}));
    EXPECT_EQ(services.errors.size(), 1u);

    // A file dropped unread (the program quits) gives up its place too.
    const auto dropped = std::make_shared<ShowingOrder>(2);
    app->vulkan.quitRequested.store(1);
    // Called directly, on the test's own thread, so the place has been given up by the time it
    // returns. With quitting requested the file is dropped unread, and no error for the missing
    // path is needed to free the next place.
    openFileOnWorker(*app, app->openFileGate, OpenFileEvent{"never.cif", 0, dropped, 0});
    // A timeout of 0 ms only asks whether place 1 may go now; it would be false if the dropped
    // file still held place 0.
    EXPECT_TRUE(dropped->awaitTurnFor(1, std::chrono::milliseconds(0)));
    app->vulkan.quitRequested.store(0);
}

// More files than the pool has threads: each read file waits for the renderer and for the files
// before it, and meanwhile the frame data (and the GUI thread that waits for them) still get
// their threads, as the font atlas and the first frames need. All are shown, in their order.
TEST_F(FileEventHandlerTest, MoreFilesThanThreadsAreAllShownInTheirOrderWhileTheFrameDataRun)
{
    // The global pool belongs to the process and not to the fixture, so its size is kept here and
    // put back below; otherwise later tests would run with two threads.
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QStringList files;
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        // Five copies, water_0.xyz to water_4.xyz, because opening a path that is already open
        // loads nothing and five requests for one file would not give five documents.
        const QString path = QDir(scratch.path()).filePath(QStringLiteral("water_%1.xyz").arg(i));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kWater), path));
        files.append(path);
        expected.push_back(path.toStdString());
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool renderer = false;
    int waiting = 0;
    services.rendererWait = [&] {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.notify_all();
        // Returns the predicate's value: true once the renderer is announced, false if 30 s pass
        // without it, which the worker takes for a renderer that never came.
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return renderer; });
    };
    startOpenFileRunnables(*app, files);
    {
        std::unique_lock lock(mutex);
        // One waiting file is enough to go on. How many can be inside the wait at once depends on
        // the threads of the pool, so the test does not ask for all five.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return waiting > 0; }));
    }
    std::atomic<bool> gathered{false};
    // Started while at least one file is blocked, so it finishes only if blocked files do not use
    // up the frame data's threads. The 5 s limit below is shorter than the 30 s the files wait, so
    // the job cannot pass merely because the files timed out.
    ASSERT_TRUE(frameDataPool().start([&] { gathered = true; }));
    EXPECT_TRUE(frameDataPool().waitForDone(std::chrono::milliseconds(5000))) << "frame data wait for the files";
    EXPECT_TRUE(gathered);
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex, so that a worker between testing the flag and going to sleep
        // cannot miss the notification.
        renderer = true;
        changed.notify_all();
    }
    ASSERT_TRUE(fileJobPool().waitForDone(std::chrono::milliseconds(60000)));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    std::vector<std::string> listed;
    for (const DocumentEntry& entry : context->documents.structureEntries())
        listed.push_back(entry.pathText);
    // The expected paths were collected in request order, so this compares both the number of
    // documents and their sequence.
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(services.errors.empty()) << services.errors.front();
}

TEST_F(FileEventHandlerTest, AnOpenedFileIsListedWithItsInitialStepAndActivatedFramesLater)
{
    triggerOnWorker(*app, OpenFileEvent{kWater, 0, {}, 0});
    const std::vector<DocumentStructureRef> all = context->documents.allStructures();
    ASSERT_EQ(all.size(), 1u);
    const std::shared_ptr<Structure> s = all[0].structure.lock();
    ASSERT_TRUE(s);
    {
        std::lock_guard lock(s->undoHistory->historyMutex);
        ASSERT_EQ(s->undoHistory->steps.size(), 1u);
        EXPECT_EQ(s->undoHistory->steps[0].kind, SnapshotKind::WholeStructure);
        // One step with current at 0 marks an initial state. A step recorded with advance, as the
        // import of a surface does further down, leaves current at 1 for the same single step.
        EXPECT_EQ(s->undoHistory->current, 0) << "recorded without advance";
        EXPECT_FALSE(s->undoHistory->initial.data.empty());
    }
    EXPECT_TRUE(services.hasRenderView(s));
    // The newest path stands first, and in canonical form, so the test path is resolved the same
    // way before the comparison.
    EXPECT_EQ(recentFiles().front(), std::filesystem::canonical(kWater).string());
    EXPECT_EQ(services.pendingJobs(WindowKind::LoadingPopup), 0);
    EXPECT_TRUE(services.errors.empty());

    app->deliverQueuedEvents();
    EXPECT_TRUE(context->documents.activeStructure().expired()) << "not before the second delivery";
    app->deliverQueuedEvents();
    EXPECT_EQ(context->documents.activeStructure().lock(), s);
    app->deliverQueuedEvents();   // the second activation, with frames 2
    EXPECT_TRUE(services.viewOf(s).openRequested);

    // The same path again loads nothing and brings the viewport to the front.
    services.reset();
    services.openSceneView(all[0].document, s);
    triggerOnWorker(*app, OpenFileEvent{kWater, 0, {}, 0});
    EXPECT_EQ(context->documents.allStructures().size(), 1u);
    EXPECT_TRUE(services.viewOf(s).openRequested);
}

// With frames at 2, deliveries 1 and 2 find the event and put it back into the queue, and delivery
// 3 activates the structure and leaves the queue empty.
TEST_F(FileEventHandlerTest, ActivationWaitsItsFramesThenNamesTheActiveStructure)
{
    std::shared_ptr<Document> document;
    const std::shared_ptr<Structure> s = addStructure(&document);
    app->enqueue<SetActiveDocumentEvent>(SetActiveDocumentEvent{.document = document, .structure = s, .frames = 2});
    for (int delivery = 1; delivery <= 2; ++delivery) {
        app->deliverQueuedEvents();
        EXPECT_TRUE(context->documents.activeStructure().expired()) << delivery;
        // The queue's size is read under its mutex. The guard ends with the pass of the loop, so
        // it is released before the next delivery.
        std::lock_guard lock(app->dispatcherMutex);
        EXPECT_EQ(app->dispatcher.size<SetActiveDocumentEvent>(), 1u) << "enqueued itself again";
    }
    app->deliverQueuedEvents();
    EXPECT_EQ(context->documents.activeStructure().lock(), s);
    std::lock_guard lock(app->dispatcherMutex);
    EXPECT_EQ(app->dispatcher.size<SetActiveDocumentEvent>(), 0u);
}

TEST_F(FileEventHandlerTest, ImportsMoveStructuresIntoLiveDocumentsOnly)
{
    std::shared_ptr<Document> target;
    addStructure(&target);
    // Only a weak reference leaves the block: the document is removed from the list and the test's
    // own pointer ends with the scope, so the import is given a target that has been closed.
    std::weak_ptr<Document> closed;
    {
        std::shared_ptr<Document> document;
        addStructure(&document);
        closed = document;
        context->documents.remove(document);
    }
    triggerOnWorker(*app, ImportStructureFileEvent{closed, kWater, 0});
    EXPECT_EQ(services.errors,
              (std::vector<std::string>{"Importing of structures failed, because the target file was not found!"}));
    EXPECT_EQ(services.pendingJobs(WindowKind::ImportingPopup), 0);

    triggerOnWorker(*app, ImportStructureFileEvent{target, kWater, 0});
    // The target began with the one structure of addStructure, so the import makes two and the new
    // one stands at index 1.
    ASSERT_EQ(target->structures->structureCount(), 2u);
    const std::shared_ptr<Structure> imported = target->structures->getStructureAt(1).lock();
    EXPECT_TRUE(target->modified.load());
    EXPECT_TRUE(services.hasRenderView(imported));
    // Its first step, so that undo and reset have a state to go back to.
    EXPECT_EQ(imported->undoHistory->steps.size(), 1u);
    EXPECT_FALSE(imported->undoHistory->initial.data.empty());
    const std::vector<Toast> toasts = notifications();
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, "Successfully imported one new structure from file " + kWater + ".");
    EXPECT_EQ(toasts.back().type, ToastType::Success);
    EXPECT_EQ(services.pendingJobs(WindowKind::ImportingPopup), 0);
    // The scratch document is gone; the moved structure's element services still answer.
    AtomEntity atom(EntityHandle(imported.get(), imported->atomManager.createAtom(8, {0, 0, 0}, "O9",
                                                                                   AtomKind::SceneAtom).entity));
    EXPECT_GT(atom.getRadius(), 0.0f);
}

TEST_F(FileEventHandlerTest, ClosingAsksFirstWhenAnythingIsUnsaved)
{
    std::shared_ptr<Document> document;
    const std::shared_ptr<Structure> s = addStructure(&document);
    setStructureModified(*s, true);   // only the structure carries the change
    document->modified.store(false);
    app->enqueue<CloseFileEvent>(CloseFileEvent{document, 0});
    app->deliverQueuedEvents();
    const std::vector<WindowRequest> windows = services.windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].kind, WindowKind::SaveFileConfirmation);
    EXPECT_EQ(windows[0].drawOrder, 99);
    EXPECT_EQ(windows[0].document.lock(), document);
    EXPECT_EQ(context->documents.allStructures().size(), 1u);

    // The second field decides: 0 asked above and left the document open, 1 closes it without
    // asking although the structure still carries its unsaved change.
    app->enqueue<CloseFileEvent>(CloseFileEvent{document, 1});
    app->deliverQueuedEvents();
    EXPECT_TRUE(context->documents.allStructures().empty());
    EXPECT_TRUE(services.viewOf(s).closeRequested);
}

// The order is a, b, c, each in a document of its own, so stepping has to cross documents. Forward
// from c wraps to a, and backward from a wraps to c. With nothing active the start acts like index
// -1: forward gives 0, which is a, and backward gives -2, which wraps to 1, which is b.
TEST_F(FileEventHandlerTest, TabStepsCyclicallyThroughEveryStructure)
{
    std::shared_ptr<Document> da, db, dc;
    const std::shared_ptr<Structure> a = addStructure(&da);
    app->enqueue<SelectNextStructureEvent>(SelectNextStructureEvent{0});
    app->deliverQueuedEvents();
    app->deliverQueuedEvents();
    EXPECT_TRUE(context->documents.activeStructure().expired()) << "one structure: nothing to step to";

    const std::shared_ptr<Structure> b = addStructure(&db);
    const std::shared_ptr<Structure> c = addStructure(&dc);
    struct Case {
        std::shared_ptr<Document> document;
        std::shared_ptr<Structure> active;   // null: no active structure
        std::uint8_t backwards;
        std::shared_ptr<Structure> expected;
    };
    const Case cases[] = {{dc, c, 0, a}, {da, a, 1, c}, {nullptr, nullptr, 0, a}, {nullptr, nullptr, 1, b}};
    for (const Case& k : cases) {
        // Overwrites the activation left by the previous case, so each case starts from its own
        // state; the null pair leaves nothing active.
        context->documents.setCurrent(k.document, k.active);
        if (k.active) {
            std::unique_lock hold(k.active->lock);
            // An arbitrary value other than null, so that the check below can see that stepping
            // away cleared the hover of the structure left behind. The lock is released before the
            // events are delivered.
            getSceneContext(*k.active).hoveredEntity = static_cast<entt::entity>(3);
        }
        app->enqueue<SelectNextStructureEvent>(SelectNextStructureEvent{k.backwards});
        app->deliverQueuedEvents();   // the activation is enqueued for the next delivery
        app->deliverQueuedEvents();
        EXPECT_EQ(context->documents.activeStructure().lock(), k.expected);
        if (k.active) {
            std::shared_lock hold(k.active->lock);
            EXPECT_EQ(getSceneContext(*k.active).hoveredEntity, entt::null);
        }
    }
}

TEST_F(FileEventHandlerTest, NewFilesAndStructuresStartWithTheirInitialStep)
{
    // Sent first, while there is no current document, to show that a new structure does not create
    // one for itself; the new file below does.
    app->enqueue<NewStructureEvent>();
    app->deliverQueuedEvents();
    EXPECT_TRUE(context->documents.allStructures().empty()) << "no current document";

    app->enqueue<NewFileEvent>();
    app->deliverQueuedEvents();
    const std::vector<DocumentStructureRef> all = context->documents.allStructures();
    ASSERT_EQ(all.size(), 1u);
    const std::shared_ptr<Structure> s = all[0].structure.lock();
    const std::shared_ptr<Document> document = all[0].document.lock();
    ASSERT_TRUE(s && document);
    EXPECT_FALSE(isStructureModified(*s));
    // The new document counts as modified while its structure does not, so the two flags are
    // checked separately.
    EXPECT_TRUE(document->isModified());
    EXPECT_TRUE(services.hasRenderView(s));
    EXPECT_EQ(s->undoHistory->steps.size(), 1u);
    EXPECT_EQ(s->undoHistory->current, 0);
    // The view defaults ask for reference axes: the new structure has them from its first step.
    s->entityLists.sortPools();
    EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAxes).size(), 1u);
}

// A new structure goes into the current document beside the ones it holds, with its view, the
// default background and its first undo step; without a live document nothing is made.
using ViewTest = ActionsFixture;

TEST_F(ViewTest, NewStructureInADocument)
{
    std::shared_ptr<Document> document;
    const std::shared_ptr<Structure> first = addStructure(&document);
    // NewStructureEvent names no document; the current one is where the structure goes, so it has
    // to be set first.
    ASSERT_TRUE(context->documents.setCurrent(document, first));
    // Cleared so that the modified state seen below can only come from adding the structure.
    document->modified.store(false);
    app->enqueue<NewStructureEvent>();
    app->deliverQueuedEvents();
    ASSERT_EQ(document->structures->structureCount(), 2u);
    const std::shared_ptr<Structure> added = document->structures->getStructureAt(1).lock();
    ASSERT_TRUE(added);
    EXPECT_TRUE(document->isModified());
    EXPECT_FALSE(isStructureModified(*added));
    EXPECT_TRUE(services.hasRenderView(added));
    EXPECT_EQ(added->undoHistory->steps.size(), 1u);
    const BackgroundRecord background = getDefaultBackground();
    {
        std::shared_lock hold(added->lock);
        const Scene::SceneContext& scene = getSceneContext(*added);
        EXPECT_EQ(scene.backgroundType, background.type);
        EXPECT_EQ(scene.backgroundFirstColor, background.firstColor);
        EXPECT_EQ(scene.backgroundSecondColor, background.secondColor);
    }

    // The current document closed: the event finds no document and makes nothing.
    const std::weak_ptr<Document> gone = document;
    context->documents.remove(document);
    document.reset();
    app->enqueue<NewStructureEvent>();
    app->deliverQueuedEvents();
    // The list and the test have dropped the document, while first and added still hold its
    // structures. That it has expired shows that neither the structures nor the record of the
    // current document keep it alive.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(context->documents.allStructures().size(), 0u);
}

TEST_F(FileEventHandlerTest, VolumetricDataBecomeSelectedSurfacesOfTheTarget)
{
    const std::string cube = std::string(QUORVIN_TEST_DATA_DIR) + "/cube/water_density.cube";
    const std::shared_ptr<Structure> target = addStructure();
    const entt::entity atom = target->atomManager.createAtom(8, {0, 0, 0}, "O1", AtomKind::SceneAtom).entity;
    // Selected beforehand so that the comparison below shows the import replacing the selection
    // instead of adding to it.
    target->selection.setSelected(atom, true);

    triggerOnWorker(*app, ImportVolumetricDataEvent{target, cube, 0});
    ASSERT_TRUE(services.errors.empty()) << services.errors.front();
    target->entityLists.sortPools();
    const EntityLists::List surfaces = target->entityLists.copyOf(&EntityLists::allSurfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(target->entityLists.copyOf(&EntityLists::selectedRenderables), surfaces) << "only the new surface";
    {
        std::shared_lock hold(target->lock);
        const auto* data = target->registry.try_get<Scene::SurfaceVolumetricDataComponent>(surfaces[0]);
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->values.empty());
    }
    ASSERT_EQ(target->undoHistory->steps.size(), 1u);
    // Recorded with advance: one step and current at 1, so an undo has the state before the import
    // to go back to.
    EXPECT_EQ(target->undoHistory->current, 1);
    EXPECT_EQ(notifications().back().text, "Successfully imported one new surface from file " + cube + ".");

    // A structure file holds no grid: its error box, no step.
    triggerOnWorker(*app, ImportVolumetricDataEvent{target, kWater, 0});
    // The count stays at the one step of the successful import, so a failed import leaves no empty
    // step in the history.
    EXPECT_EQ(target->undoHistory->steps.size(), 1u);
    EXPECT_FALSE(services.errors.empty());
}
