// The dialog requests and the runnables that open the command line's files.
#include "ApplicationFixture.h"

#include "actions/FileEvents.h"
#include "app/AppContext.h"
#include "app/FileDialogs.h"
#include "settings/RendererSettings.h"

#include <QFileDialog>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Hidden dialogs are passed over because a closed one may linger among the top-level widgets until
// its deferred deletion runs. The first visible match is returned, so the tests keep just one
// dialog open at a time.
QFileDialog* openFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Filled from pool threads and read by the test, hence the mutex. Sets are used because the order
// in which workers deliver the paths is not fixed.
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

using FileEventHandlerTest = ApplicationFixture;

TEST_F(FileEventHandlerTest, DialogRequestsOpenLaterOnTheGuiThreadWithDefaultTitles)
{
    app->enqueue<ShowLoadFileDialogEvent>(ShowLoadFileDialogEvent{});
    // Delivery and display are separate steps: this call runs the listener, and the dialog appears
    // only when Qt's event loop is pumped below.
    app->deliverQueuedEvents();
    EXPECT_EQ(openFileDialog(), nullptr) << "the listener only queues the dialog";
    QApplication::processEvents();
    QFileDialog* load = openFileDialog();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->windowTitle(), QStringLiteral("Load File..."));
    EXPECT_EQ(load->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(load->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(load->testAttribute(Qt::WA_DeleteOnClose));
    // Dismissed and pumped before the next request, or openFileDialog() could find this dialog
    // instead of the new one.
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

    // An empty request must fall back to the default title, unlike the one above that brings its
    // own.
    app->enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{});
    app->deliverQueuedEvents();
    QApplication::processEvents();
    ASSERT_NE(openFileDialog(), nullptr);
    EXPECT_EQ(openFileDialog()->windowTitle(), QStringLiteral("Save File..."));
    openFileDialog()->reject();
    QApplication::processEvents();
}

// Walks rendererState through its values: the files must stay unopened before it is set and at 1,
// and be opened once it is 2.
TEST_F(FileEventHandlerTest, CommandLineFilesWaitForTheRendererAndLoadOnWorkers)
{
    OpenRecorder recorder;
    app->dispatcher.sink<OpenFileEvent>().connect<&OpenRecorder::onOpen>(recorder);
    startOpenFileRunnables(*app, {"a.cif", "b.res"});
    // Gives the workers time to open a file too early; without the pause the empty check could
    // pass before they had even started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        // Locked in a block of its own, so that the recorder is free again when the workers need
        // it.
        std::lock_guard lock(recorder.mutex);
        EXPECT_TRUE(recorder.paths.empty()) << "no renderer yet";
    }
    app->rendererState.store(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        std::lock_guard lock(recorder.mutex);
        EXPECT_TRUE(recorder.paths.empty()) << "still being created";
    }
    app->rendererState.store(2);
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    // Read without the lock, since waitForDone() has returned and no worker can still be writing.
    EXPECT_EQ(recorder.paths, (std::set<std::string>{"a.cif", "b.res"}));
    EXPECT_FALSE(recorder.threads.contains(std::this_thread::get_id()));
    // The recorder is a local that dies before TearDown() destroys the application, so the
    // dispatcher must forget it first.
    app->dispatcher.disconnect(&recorder);
}

TEST_F(FileEventHandlerTest, WaitingRunnablesGiveUpWhenTheApplicationGoes)
{
    OpenRecorder recorder;
    app->dispatcher.sink<OpenFileEvent>().connect<&OpenRecorder::onOpen>(recorder);
    startOpenFileRunnables(*app, {"never.cif"});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The same order as in TearDown(), which then finds the pointer empty and does not unwire a
    // second time.
    unwireEventListeners(*app);
    app.reset();  // the runnable still waits: it must not touch the destroyed application
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_TRUE(recorder.paths.empty());
}

// The renderer state is never advanced here, so the pool can finish in time only if the quit flag
// ends the wait.
TEST_F(FileEventHandlerTest, QuittingEndsTheWaitToo)
{
    startOpenFileRunnables(*app, {"never.cif"});
    app->quitRequested.store(1);
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
}

TEST_F(FileEventHandlerTest, OpenFileImportsIntoANewDocumentAndRemembersThePath)
{
    AppContext context;
    // The open listener's result is looked for in this local context, which hides the fixture's
    // member of the same name. The global pointer is cleared at the end, before the local goes
    // away.
    gAppContext = &context;
    const std::string path = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/2104737_Si.cif";
    // A trigger runs its listeners before it returns, so the new entry can be checked at once
    // without a frame.
    app->dispatcher.trigger(OpenFileEvent{path, 0});
    const std::vector<DocumentEntry> entries = context.documents.structureEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fileName, "2104737_Si.cif");
    ASSERT_FALSE(rendererSettings().recentFiles.paths.empty());
    // The newest path stands first and is stored in canonical form, so the expected value is
    // resolved the same way.
    EXPECT_EQ(rendererSettings().recentFiles.paths.front(), std::filesystem::canonical(path).string());

    // A file that is not there adds no document.
    app->dispatcher.trigger(OpenFileEvent{path + ".missing", 0});
    // Still the one entry from the first import, so the failed open left no empty document behind.
    EXPECT_EQ(context.documents.structureEntries().size(), 1u);
    gAppContext = nullptr;
}
