// The open and import front end under a real Qt application: the large-file question asked from
// the GUI thread and from pool workers, its refusal once quitting has begun, the dialogs' formats
// reaching the events, and the desktop opener's single argument.
#include "app/AppTestSupport.h"
#include "base/DesktopOpener.h"
#include "base/Notifications.h"
#include "app/dialogs/OpenImportFrontEnd.h"
#include "base/PoolJobs.h"    // fileJobPool
#include "threads/JobPool.h"  // waitForDone

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Answers every large-file question that opens, in the order of `answers`, and keeps what it saw.
class QuestionAnswerer
{
public:
    explicit QuestionAnswerer(std::deque<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenBoxes(); });
        timer_.start(10);
    }

    int asked = 0;
    QString title, text, informative;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

private:
    void answerOpenBoxes()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // A clicked box hides at once, so each open box is answered exactly once.
            if (box == nullptr || !box->isVisible())
                continue;
            ++asked;
            title = box->windowTitle();
            text = box->text();
            informative = box->informativeText();
            defaultButton = box->standardButton(box->defaultButton());
            const QMessageBox::StandardButton answer = answers_.empty() ? QMessageBox::No : answers_.front();
            if (!answers_.empty())
                answers_.pop_front();
            box->button(answer)->click();
        }
    }

    std::deque<QMessageBox::StandardButton> answers_;
    QTimer timer_;
};

// Runs the GUI thread's events until `done` holds or the time has passed.
template <class Done>
bool processEventsUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

fs::path sparseFile(const fs::path& dir, const std::string& name, std::uintmax_t size)
{
    const fs::path path = dir / name;
    app_test::writeFile(path, "");
    fs::resize_file(path, size);
    return path;
}

// Records each file event with the answer of the size check, as the listeners ask it.
struct RecordingListener
{
    std::atomic<std::int32_t>* quitFlag = nullptr;
    std::mutex mutex;
    std::map<std::string, bool> answers;
    std::vector<FormatId> formats;
    bool onGuiThread = false;

    void record(const std::string& path, FormatId format)
    {
        const bool answer = checkImportFileSize(path, quitFlag);
        std::lock_guard lock(mutex);
        answers[path] = answer;
        formats.push_back(format);
        onGuiThread = onGuiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void onOpen(OpenFileEvent& e) { record(e.path, e.format); }
    void onVolumetric(ImportVolumetricDataEvent& e) { record(e.path, e.format); }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return formats.size();
    }
};

struct FrontEnd : ::testing::Test
{
    void SetUp() override
    {
        app_test::ensureQtApplication();
        dir = app_test::scratchDirectory("front-end");
        target.dispatcher = &dispatcher;
        target.gate = std::make_shared<OpenFileGate>();
        listener.quitFlag = &quitFlag;
        dispatcher.sink<OpenFileEvent>().connect<&RecordingListener::onOpen>(listener);
        dispatcher.sink<ImportVolumetricDataEvent>().connect<&RecordingListener::onVolumetric>(listener);
    }
    void TearDown() override { fileJobPool().waitForDone(); }

    fs::path dir;
    std::atomic<std::int32_t> quitFlag{0};
    entt::dispatcher dispatcher;
    FileEventTarget target;
    RecordingListener listener;
};

constexpr std::uintmax_t kGiB = 1073741824;

TEST_F(FrontEnd, LargeFileQuestionOnTheGuiThread)
{
    const fs::path exact = sparseFile(dir, "exact.xyz", kGiB);
    const fs::path larger = sparseFile(dir, "larger.xyz", kGiB + 1);
    QuestionAnswerer answerer({QMessageBox::Yes, QMessageBox::No});
    EXPECT_TRUE(checkImportFileSize(exact.string(), &quitFlag));
    EXPECT_TRUE(checkImportFileSize((dir / "missing.xyz").string(), &quitFlag));
    EXPECT_EQ(answerer.asked, 0);
    EXPECT_TRUE(checkImportFileSize(larger.string(), &quitFlag));
    EXPECT_FALSE(checkImportFileSize(larger.string(), &quitFlag));
    EXPECT_EQ(answerer.asked, 2);
    EXPECT_EQ(answerer.title, QStringLiteral("Warning: Extremely Large File"));
    EXPECT_EQ(answerer.text, QStringLiteral("The selected file exceeds the recommended maximum file size of 1 GiB."));
    EXPECT_TRUE(answerer.informative.endsWith(QStringLiteral("\n\nDo you still want to load this file?")));
    EXPECT_EQ(answerer.defaultButton, QMessageBox::No);
}

TEST_F(FrontEnd, DecliningOneOfSeveralFilesLeavesTheOthers)
{
    const fs::path small = sparseFile(dir, "small.cif", 10);
    const fs::path big1 = sparseFile(dir, "big1.cif", kGiB + 1);
    const fs::path big2 = sparseFile(dir, "big2.cif", kGiB + 1);
    QuestionAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
    acceptOpenStructureFiles(target,
                             {QString::fromStdString(small.string()), QString::fromStdString(big1.string()),
                              QString::fromStdString(big2.string())},
                             7);
    ASSERT_TRUE(processEventsUntil([&] { return listener.count() == 3; }));
    EXPECT_EQ(answerer.asked, 2);
    EXPECT_FALSE(listener.onGuiThread);   // the runnables trigger on pool workers
    EXPECT_TRUE(listener.answers[small.string()]);
    EXPECT_NE(listener.answers[big1.string()], listener.answers[big2.string()]);
    EXPECT_EQ(listener.formats, (std::vector<FormatId>{7, 7, 7}));
}

TEST_F(FrontEnd, NoQuestionOnceQuittingHasBegun)
{
    const fs::path big = sparseFile(dir, "big.cube", kGiB + 1);
    QuestionAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});

    // A worker that is already waiting gives up when the quit flag is set, and the question it
    // posted is never shown, even when the event loop gets to it later.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = checkImportFileSize(big.string(), &quitFlag) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    quitFlag = 1;
    worker.join();
    EXPECT_EQ(answer.load(), 0);
    processEventsUntil([] { return false; }, std::chrono::milliseconds(500));   // time for a stray box
    EXPECT_EQ(answerer.asked, 0);

    // Set beforehand: declined at once, from a worker and from the GUI thread.
    EXPECT_FALSE(checkImportFileSize(big.string(), &quitFlag));
    std::thread second([&] { answer = checkImportFileSize(big.string(), &quitFlag) ? 1 : 0; });
    second.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(checkImportFileSize(big.string(), nullptr));   // no application pass at all
    EXPECT_TRUE(checkImportFileSize((dir / "absent").string(), nullptr));
    EXPECT_EQ(answerer.asked, 0);
}

TEST_F(FrontEnd, TheSelectedFilterGivesTheFormat)
{
    const fs::path grid = dir / "density.dat";
    app_test::writeFile(grid, "not looked at here");
    QObject context;
    const struct {
        const char* filter;
        FormatId format;
    } cases[] = {{"Cube Files (*.cub *.cube)", 10}, {"All Files (*)", 0}, {"ORCA 3D Files (*.3d)", 13}};
    for (const auto& c : cases) {
        VolumetricFileDialog* dialog = showImportVolumetricDataFileDialog(&context, target, {});
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Import Volumetric Data..."));
        dialog->selectNameFilter(QString::fromLatin1(c.filter));
        dialog->selectFile(QString::fromStdString(grid.string()));
        const std::size_t before = listener.count();
        static_cast<QDialog*>(dialog)->accept();   // QFileDialog hides its override
        ASSERT_TRUE(processEventsUntil([&] { return listener.count() == before + 1; })) << c.filter;
        std::lock_guard lock(listener.mutex);
        EXPECT_EQ(listener.formats.back(), c.format) << c.filter;
    }

    // A cancelled dialog starts nothing.
    StructureFileDialog* open = showOpenStructureFileDialog(&context, target);
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Open Structure..."));
    const std::size_t before = listener.count();
    open->reject();
    fileJobPool().waitForDone();
    EXPECT_EQ(listener.count(), before);

    // A closed gate (the Application going away) stops the runnables before they trigger.
    target.gate->open = false;
    acceptOpenStructureFiles(target, {QString::fromStdString(grid.string())}, 0);
    fileJobPool().waitForDone();
    EXPECT_EQ(listener.count(), before);
}

TEST(DesktopOpenerFrontEnd, OneArgumentNoShellAndACleanEnvironment)
{
    app_test::ensureQtApplication();
    const fs::path dir = app_test::scratchDirectory("opener");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path record = dir / "record";
    // The probe ("--help") answers 0; the real call writes its argument count, its arguments and
    // its environment, NUL-separated, and renames the record into place when complete.
    app_test::writeFile(bin / "xdg-open",
                        "#!/bin/sh\n[ \"$1\" = --help ] && exit 0\n{ printf '%s\\0' \"$#\" \"$@\"; env -0; } > '"
                            + record.string() + ".part'\nmv '" + record.string() + ".part' '" + record.string()
                            + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all, fs::perm_options::add);

    const fs::path marker = dir / "expanded";
    const std::string target = (dir / "a b 'single' \"double\" $(touch ").string() + marker.string() + ") ;x.pdf";
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + oldPath);
    qputenv("QT_PLUGIN_PATH", "/nonexistent/plugins");
    qputenv("LD_LIBRARY_PATH", "/nonexistent/lib");
    openWithDesktop(target);
    qputenv("PATH", oldPath);
    qunsetenv("QT_PLUGIN_PATH");
    qunsetenv("LD_LIBRARY_PATH");

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(record));
    const std::vector<std::string> fields = app_test::splitTerminated(app_test::readFile(record), '\0');
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], target);
    for (std::size_t i = 2; i < fields.size(); ++i) {
        EXPECT_NE(fields[i].rfind("QT_PLUGIN_PATH=", 0), 0u) << fields[i];
        EXPECT_NE(fields[i].rfind("LD_LIBRARY_PATH=", 0), 0u) << fields[i];
    }
    EXPECT_FALSE(fs::exists(marker));
}

} // namespace

// Nothing opened (an opener that finds no program for the file, as xdg-open without a PDF
// viewer; or a refused target): the user gets an error toast naming the target. A target that
// opened gives none.
TEST(DesktopOpenerFrontEnd, WhatCouldNotBeOpenedIsNamedInAnError)
{
    app_test::ensureQtApplication();
    const fs::path dir = app_test::scratchDirectory("opener-fails");
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const auto errorNaming = [](const std::string& target) {
        for (const Toast& toast : notifications())
            if (toast.type == ToastType::Error && toast.text.find("\n" + target + "\n") != std::string::npos)
                return true;
        return false;
    };
    const QByteArray oldPath = qgetenv("PATH");
    struct Case {
        const char* what;
        int exitCode;
        std::string target;
        bool error;
    };
    for (const Case& c : {Case{"no viewer", 3, (dir / "Quorvin Manual.pdf").string(), true},
                          Case{"opened", 0, (dir / "opened.pdf").string(), false},
                          Case{"refused", 0, "javascript:alert(1)", true}}) {
        clearNotifications();
        app_test::writeFile(bin / "xdg-open",
                            "#!/bin/sh\n[ \"$1\" = --help ] && exit 0\nexit " + std::to_string(c.exitCode) + "\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all, fs::perm_options::add);
        qputenv("PATH", QByteArray::fromStdString(bin.string()) + ":" + oldPath);
        openWithDesktop(c.target);
        qputenv("PATH", oldPath);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(c.error ? 10 : 2);
        while (!errorNaming(c.target) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(errorNaming(c.target), c.error) << c.what;
    }
    clearNotifications();
}
