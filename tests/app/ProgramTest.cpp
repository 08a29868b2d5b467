// The real program as a child process: answers without a display, refusals, and a
// whole run under the test display with the software GPU, ended through its window.
#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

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
