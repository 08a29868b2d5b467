// The real program as a child process: answers without a display, refusals, and a
// whole run under the test display with the software GPU, ended through its window.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <thread>

#include <signal.h>  // kill, SIGTERM

namespace fs = std::filesystem;
using app_test::quorvinPath;
using app_test::runProgram;
using app_test::waitForLog;

namespace {

std::map<std::string, std::string> softwareGpu()
{
    return {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}};
}

fs::path userRoot()
{
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin";
}

bool haveDisplay()
{
    return std::getenv("DISPLAY") != nullptr;
}

fs::path logPath()
{
    return app_test::programLogPath();
}

fs::path settingsPath()
{
    return userRoot() / "Config" / "Quorvin.ini";
}

// Copies of a small fixture under distinct names: each opens as its own document.
std::vector<std::string> copiesOf(const std::string& fixture, int count)
{
    const fs::path dir = app_test::scratchDirectory("copies");
    const std::string text = app_test::readFile(fs::path(QUORVIN_TEST_DATA_DIR) / fixture);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const fs::path path = dir / (std::to_string(i) + "-" + fs::path(fixture).filename().string());
        app_test::writeFile(path, text);
        paths.push_back(path.string());
    }
    return paths;
}

} // namespace

TEST(Program, VersionAndHelpNeedNoDisplay)
{
    const app_test::ChildResult version = runProgram(quorvinPath(), {"--version"}, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_TRUE(version.exited) << version.err;
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_NE(version.out.find("Quorvin v2026.11.1\n"), std::string::npos) << version.out;

    const app_test::ChildResult single = runProgram(quorvinPath(), {"-version"}, {}, {"DISPLAY"});
    EXPECT_EQ(single.code, 0) << single.err;

    const app_test::ChildResult help = runProgram(quorvinPath(), {"--help"}, {}, {"DISPLAY"});
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_NE(help.out.find("--software-GPU"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("The structure file to open."), std::string::npos);
    EXPECT_EQ(help.out.find("Quorvin v2026.11.1"), std::string::npos) << "help prints no version block";
}

TEST(Program, UnreachableDisplayEndsStartUpWithCodeOne)
{
    const app_test::ChildResult result = runProgram(quorvinPath(), {}, {{"DISPLAY", ":98"}});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("Could not connect to a display!"), std::string::npos) << result.err;
}

TEST(Program, UnwritableLogFileEndsStartUp)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    const std::string path = (app_test::scratchDirectory("log") / "missing" / "q.log").string();
    // The message is shown in a box once Qt exists; the box is closed like a window.
    const app_test::ChildResult result = app_test::runProgramAndClose(quorvinPath(), {"--log-to-file", path}, {}, 0.2);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("Cannot open the log file '" + path +
                              "' for writing. The application will be terminated now."),
              std::string::npos)
        << result.err;
}

TEST(Program, StartsLogsShowsItsWindowAndQuitsCleanlyWhenClosed)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    const app_test::ChildResult result =
        app_test::runProgramAndClose(quorvinPath(), {"--software-GPU"}, softwareGpu(), 0.5);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;

    for (const char* sub : {"Config", "Cache", "Logs"})
        EXPECT_TRUE(fs::is_directory(userRoot() / sub)) << sub;
    const std::string log = app_test::readFile(userRoot() / "Logs" / "Quorvin.log");
    const std::string first = log.substr(0, log.find('\n'));
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(^\[ *\d+\.\d{5}\] \[ *\d+\] \[Quorvin\.APP:I\] -{52}$)")))
        << first;
}

TEST(Program, RemovingTheDesktopEntryNeverOpensTheMainWindow)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    // The confirmation is an information box; it is closed like a window.
    const app_test::ChildResult result = app_test::runProgramAndClose(
        quorvinPath(), {"--remove-desktop-entry", "--software-GPU", "some.cif"}, softwareGpu(), 0.2);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.err.find("Quorvin\nThe desktop file entry has been removed.\n\n"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(fs::path(std::getenv("XDG_DATA_HOME")) / "applications" / "Quorvin.desktop"));
}

// With a structure open and nothing happening no frame is drawn and no thread spins. The bound
// is far above the program's own use (about 1 % of a core here) so that a loaded machine passes,
// and far below the two cores it used while it drew frames without end. The measured window
// begins after the first image was shown and the frames of start-up (the tool strip fading out,
// the toasts) have ended: once no thread of the program was runnable for a few seconds (a
// starved program on a loaded machine stays runnable, where its processor time would fall).
TEST(Program, IdleWithAStructureOpenUsesAlmostNoProcessorTime)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    constexpr double kBound = 0.25;   // share of one core
    const std::string file = (fs::path(QUORVIN_TEST_DATA_DIR) / "cif" / "caffeine.cif").string();
    double used = -1.0;
    bool shown = false, quiet = false;
    std::thread watcher;
    const app_test::ChildResult result =
        runProgram(quorvinPath(), {"--software-GPU", file}, softwareGpu(), {}, 150, [&](int pid) {
            watcher = std::thread([pid, &used, &shown, &quiet] {
                shown = waitForLog("First image of", 1, 60);
                quiet = shown && app_test::waitUntilIdle(pid, 4.0, 120);
                if (quiet) {
                    const double before = app_test::cpuSeconds(pid);
                    std::this_thread::sleep_for(std::chrono::seconds(4));
                    used = (app_test::cpuSeconds(pid) - before) / 4.0;
                }
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    watcher.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_TRUE(shown) << "the structure was never shown\n" << app_test::readFile(logPath());
    ASSERT_TRUE(quiet) << "the frames of start-up did not end within two minutes of the first image";
    EXPECT_LT(used, kBound) << "share of one core while idle";
}

// The log says what was opened, and what it wrote before a signal is on disk.
TEST(Program, LogNamesTheOpenedFileAndKeepsItsLinesThroughASignal)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    app_test::writeFile(logPath(), "the previous run\n");
    const std::string file = (fs::path(QUORVIN_TEST_DATA_DIR) / "cif" / "NaCl.cif").string();
    bool opened = false;
    // This test is about the signal path itself, so it ends the child with SIGTERM on purpose
    // (every other test uses the program's own quit path).
    const app_test::ChildResult result =
        runProgram(quorvinPath(), {"--software-GPU", file}, softwareGpu(), {}, 90, [&](int pid) {
            opened = waitForLog("Opened file", 1, 60);
            kill(pid, SIGTERM);
        });
    ASSERT_FALSE(result.timedOut);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(result.signalled && result.signal == SIGABRT) << result.err;
    EXPECT_NE(result.err.find("received signal SIGTERM (15)"), std::string::npos) << result.err;
    const std::string log = app_test::readFile(logPath());
    EXPECT_TRUE(std::regex_search(log, std::regex("\\[Quorvin\\.APP:I\\] Opened file '" + file +
                                                  "': format CIF, 1 structure, [0-9]+ atoms, [0-9.]+ s\\n")))
        << log;
    EXPECT_NE(log.find("[Quorvin.VLK:I] GPU '"), std::string::npos) << "the GPU chosen and why";
    EXPECT_EQ(app_test::readFile(userRoot() / "Logs" / "Quorvin.1.log"), "the previous run\n");
}

// Closing is answered at once however many structures are open: hidden views draw nothing
// and a quit comes before any further frame work. The close is asked once all are read and the
// frames of start-up have ended (while hidden views were drawn, that never happened); the bound
// runs from the moment WM_DELETE_WINDOW is sent to the moment the window is gone, and the
// teardown of the structures behind the hidden window then ends the process, in a bound that
// allows for a loaded machine.
TEST(Program, ClosesWithinTwoSecondsWithTwentyStructuresOpen)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    std::vector<std::string> args = copiesOf("cif/caffeine.cif", 20);
    args.insert(args.begin(), "--software-GPU");
    double hidden = -1.0;
    std::chrono::steady_clock::time_point asked{};
    bool settled = false;
    std::thread closer;
    const app_test::ChildResult result = runProgram(quorvinPath(), args, softwareGpu(), {}, 180, [&](int pid) {
        closer = std::thread([pid, &hidden, &asked, &settled] {
            settled = waitForLog("Opened file", 20, 90) && waitForLog("First image of", 1, 60)
                && app_test::waitUntilIdle(pid, 4.0, 120);
            hidden = app_test::closeAndTimeUntilHidden(pid, 5, 30);
            asked = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                          std::chrono::duration<double>(std::max(hidden, 0.0)));
        });
    });
    const auto ended = std::chrono::steady_clock::now();
    closer.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    ASSERT_TRUE(settled) << "not all read and shown, or the frames of start-up did not end\n" << app_test::readFile(logPath());
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_GE(hidden, 0.0) << "the window was still shown 30 s after WM_DELETE_WINDOW";
    EXPECT_LT(hidden, 2.0) << "from WM_DELETE_WINDOW to the window gone";
    EXPECT_LT(std::chrono::duration<double>(ended - asked).count(), 20.0) << "from WM_DELETE_WINDOW to the end of the process";
}

namespace {

// A P 1 cell packed with carbon on a 0.9 Å grid, 58³ = 195,112 atoms with a dozen neighbours
// each in bond range: on the software GPU its frames take tens of seconds after the first image.
fs::path writeDenseCell()
{
    const fs::path path = app_test::scratchDirectory("dense") / "dense.cif";
    app_test::writeCarbonGridCif(path, "dense", 58, 0.9);
    return path;
}

} // namespace

// The close is asked right after the first image of a large structure, while its next frames
// are being drawn (before, the window waited for the frame in flight: 36–53 s). The window must
// be gone within 2 s; the frame in flight, the frame-data tasks and the teardown then end the
// process behind the hidden window.
TEST(Program, ClosesWithinTwoSecondsWhileFramesOfALargeStructureAreDrawn)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    const std::vector<std::string> args = {"--software-GPU", writeDenseCell().string()};
    double hidden = -1.0;
    bool shown = false;
    std::thread closer;
    const app_test::ChildResult result = runProgram(quorvinPath(), args, softwareGpu(), {}, 300, [&](int pid) {
        closer = std::thread([pid, &hidden, &shown] {
            shown = waitForLog("First image of", 1, 120);
            hidden = app_test::closeAndTimeUntilHidden(pid, 5, 60);
        });
    });
    closer.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    ASSERT_TRUE(shown) << app_test::readFile(logPath());
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_GE(hidden, 0.0) << "the window was still shown 60 s after WM_DELETE_WINDOW";
    EXPECT_LT(hidden, 2.0) << "from WM_DELETE_WINDOW to the window gone";
}

// Without a display no message can wait in a box nobody sees: each goes to standard error and
// the program ends with a nonzero code.
TEST(Program, WithoutADisplayMessagesGoToStandardErrorAndTheProgramEnds)
{
    struct Case { std::vector<std::string> args; std::map<std::string, std::string> set; const char* text; };
    std::vector<Case> cases = {
        {{"--version", "-n", "abc"}, {}, "Error! The given maximum number of threads given by 'abc' is invalid!"},
        {{"--version", "--bogus"}, {}, "Error while parsing the command line arguments."},
    };
    if (haveDisplay()) {
        // A reachable X server but a platform that shows no window.
        const std::map<std::string, std::string> offscreen = {{"QT_QPA_PLATFORM", "offscreen"}};
        const std::string log = (app_test::scratchDirectory("log") / "missing" / "q.log").string();
        cases.push_back({{"-n", "abc"}, offscreen, "is invalid!"});
        cases.push_back({{"--log-to-file", log}, offscreen, "Cannot open the log file"});
        cases.push_back({{"--software-GPU"}, offscreen, "Quorvin – Fatal Error!"});
    }
    for (const Case& c : cases) {
        const std::vector<std::string> unset =
            c.set.empty() ? std::vector<std::string>{"DISPLAY", "WAYLAND_DISPLAY"} : std::vector<std::string>{};
        std::map<std::string, std::string> set = softwareGpu();
        set.insert(c.set.begin(), c.set.end());
        const auto start = std::chrono::steady_clock::now();
        const app_test::ChildResult result = runProgram(quorvinPath(), c.args, set, unset, 30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string what = c.args.front() + " " + c.args.back();
        EXPECT_FALSE(result.timedOut) << what;
        EXPECT_TRUE(result.exited) << what;
        EXPECT_NE(result.code, 0) << what;
        EXPECT_LT(seconds, 5.0) << what;
        EXPECT_NE(result.err.find(c.text), std::string::npos) << what << "\n" << result.err;
    }

    const app_test::ChildResult helpAll = runProgram(quorvinPath(), {"--help-all"}, {}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(helpAll.code, 0) << helpAll.err;
    EXPECT_NE(helpAll.out.find("--software-GPU"), std::string::npos) << helpAll.out;
    EXPECT_NE(helpAll.out.find("--platform"), std::string::npos) << "Qt's own options" << helpAll.out;
    EXPECT_NE(helpAll.out.find("Quorvin.log"), std::string::npos) << "the help says where the log is";
}

// A saved geometry larger than the screen, and a settings file that is no settings file: the
// program starts all the same, with the default size, and keeps the damaged file.
TEST(Program, DamagedSettingsNeverStopTheStartAndAreKept)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    app_test::writeFile(settingsPath(), "[MainWindow]\nGeometry=@Rect(0 0 40000 40000)\n");
    const app_test::ChildResult large =
        app_test::runProgramAndClose(quorvinPath(), {"--software-GPU"}, softwareGpu(), 0.5);
    ASSERT_FALSE(large.timedOut) << large.err;
    EXPECT_EQ(large.code, 0) << large.err;
    EXPECT_NE(app_test::readFile(logPath()).find("fits no screen; the default size is used"), std::string::npos);
    const std::string saved = app_test::readFile(settingsPath());
    EXPECT_EQ(saved.find("40000"), std::string::npos) << saved;

    const std::string garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR binary, no settings", 36);
    app_test::writeFile(settingsPath(), garbage);
    const app_test::ChildResult damaged =
        app_test::runProgramAndClose(quorvinPath(), {"--software-GPU"}, softwareGpu(), 0.5);
    ASSERT_FALSE(damaged.timedOut) << damaged.err;
    EXPECT_EQ(damaged.code, 0) << damaged.err;
    EXPECT_EQ(app_test::readFile(settingsPath().string() + ".bak"), garbage);
    EXPECT_NE(app_test::readFile(logPath()).find("could not be read and was kept as"), std::string::npos);
}

// A layout file the GUI cannot read is kept beside the new one, as the settings file is, and the
// user is told; before, it was replaced without a copy.
TEST(Program, ADamagedLayoutFileIsKept)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    const char raw[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR not a layout";
    const std::string garbage(raw, sizeof raw - 1);
    app_test::writeFile(userRoot() / "UI.ini", garbage);
    fs::remove(userRoot() / "UI.ini.bak");
    const app_test::ChildResult result = app_test::runProgramAndClose(quorvinPath(), {"--software-GPU"}, softwareGpu(), 0.5);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(app_test::readFile(userRoot() / "UI.ini.bak"), garbage);
    EXPECT_EQ(app_test::readFile(userRoot() / "UI.ini").rfind("[", 0), 0u) << "a fresh layout, written at quit";
    EXPECT_NE(app_test::readFile(logPath()).find("The layout file"), std::string::npos);
    fs::remove(userRoot() / "UI.ini.bak");
}

// The settings file exists from the first start on: a first run killed once its window is up
// keeps what it set; and a layout file whose dock layout is damaged (readable as text) is kept as
// a backup, as an unreadable one is.
TEST(Program, SettingsOfAKilledFirstRunAndADamagedDockLayoutAreKept)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    fs::remove(settingsPath());
    bool windowShown = false;
    const app_test::ChildResult killed = app_test::runProgram(
        quorvinPath(), {"--software-GPU"}, softwareGpu(), {}, 60, [&](int pid) {
            windowShown = app_test::windowsOfProcess(pid, 30, false) > 0;
            ::kill(pid, SIGKILL);
        });
    ASSERT_TRUE(windowShown) << killed.err;
    EXPECT_TRUE(killed.signalled);
    const std::string written = app_test::readFile(settingsPath());
    EXPECT_NE(written.find("[Renderer]"), std::string::npos) << written;
    EXPECT_NE(written.find("[DefaultView]"), std::string::npos) << written;

    const std::string damaged = "[QuorvinDock][Dockspace]\nNode=this is no node\n";
    app_test::writeFile(userRoot() / "UI.ini", damaged);
    fs::remove(userRoot() / "UI.ini.bak");
    const app_test::ChildResult result = app_test::runProgramAndClose(quorvinPath(), {"--software-GPU"}, softwareGpu(), 0.5);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(app_test::readFile(userRoot() / "UI.ini.bak"), damaged);
    const std::string log = app_test::readFile(logPath());
    EXPECT_NE(log.find("The dock layout in the layout file is damaged or incomplete"), std::string::npos) << log;
    EXPECT_NE(log.find("The layout file \"" + (userRoot() / "UI.ini").string() + "\" could not be read and was kept as"),
              std::string::npos)
        << log;
    fs::remove(userRoot() / "UI.ini.bak");
}

namespace {

// Pixels of a screenshot that are not black (the root window and the cleared frame are black).
int litPixels(const QImage& shot)
{
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFFu) != 0)
                ++lit;
    return lit;
}

} // namespace

TEST(Program, ShowsTheGuiFromItsOwnBackendAndWritesTheLayoutFileAtQuit)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs the test display";
    const fs::path shot = app_test::scratchDirectory("gui-shell") / "gui.png";
    std::thread photographer;
    bool photographed = false;
    const app_test::ChildResult result = runProgram(
        quorvinPath(), {"--software-GPU"}, softwareGpu(), {}, 90, [&](int pid) {
            photographer = std::thread([pid, &shot, &photographed] {
                if (app_test::windowsOfProcess(pid, 60, false) == 0)
                    return;
                // Its first frames drawn: the program at rest (a loaded machine takes seconds).
                (void)app_test::waitUntilIdle(pid, 3.5, 60);
                const std::string command = "import -window root '" + shot.string() + "' 2>/dev/null";
                photographed = std::system(command.c_str()) == 0;
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (photographer.joinable())
        photographer.join();
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_TRUE(photographed) << "import (ImageMagick) took no screenshot";

    app_test::ensureQtApplication();
    const QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // The menu bar and the logo of the dock space: well over a few stray pixels.
    EXPECT_GT(litPixels(image), 2000);

    EXPECT_TRUE(fs::is_regular_file(userRoot() / "UI.ini"));
    const std::string log = app_test::readFile(userRoot() / "Logs" / "Quorvin.log");
    EXPECT_EQ(log.find("Cannot create UI backend for Vulkan!"), std::string::npos) << log;
    EXPECT_EQ(log.find("ImGui_ImplVulkan_LoadFunctions failed."), std::string::npos) << log;
    EXPECT_EQ(log.find("failed and returned"), std::string::npos) << log;
}
