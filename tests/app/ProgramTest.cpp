// The real program as a child process: answers without a display, refusals, and a
// whole run under the test display with the software GPU, ended through its window.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

namespace fs = std::filesystem;
using app_test::quorvinPath;
using app_test::runProgram;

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
                std::this_thread::sleep_for(std::chrono::seconds(2));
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
