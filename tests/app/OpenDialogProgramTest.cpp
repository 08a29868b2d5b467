// The real program's Open dialog shown on a folder that holds a named pipe and a VASP file (named
// without an extension) beside a CIF: listing and typing the entries opens none of them (Qt's own
// typing reads a file whose name says nothing, which blocks for ever on a pipe or a file of /proc),
// the pipe chosen by its name is refused as no regular file, and the CIF then opens.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"
#include "dialogs/PipeProbe.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace fs = std::filesystem;
using app_test::pause;
using app_test::xdotool;

namespace {

// The shown window titled "Open Structure...", waited for up to 30 s; empty when none came.
std::string openDialog()
{
    std::string id;
    (void)app_test::waitUntil(30, [&] {
        FILE* search = ::popen("xdotool search --onlyvisible --name '^Open Structure' 2>/dev/null", "r");
        char line[64] = {};
        if (search != nullptr && std::fgets(line, sizeof line, search) != nullptr)
            id = line;
        if (search != nullptr)
            ::pclose(search);
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
            id.pop_back();
        return !id.empty();
    });
    return id;
}

// Ctrl+O in the main window, then the keyboard to the dialog (the test display has no window
// manager to give it); empty when no dialog came.
std::string showOpenDialog(int pid)
{
    (void)app_test::focusFirstWindow(pid);
    xdotool({"key", "ctrl+o"});
    const std::string dialog = openDialog();
    if (!dialog.empty()) {
        (void)app_test::waitUntilIdle(pid);   // the dialog drawn and listening
        xdotool({"windowfocus", "--sync", QString::fromStdString(dialog)});
    }
    return dialog;
}

// Into the dialog's file name field, in place of what it held, then Return.
void enterInDialog(const std::string& text)
{
    xdotool({"key", "ctrl+a", "BackSpace"});
    xdotool({"type", "--delay", "20", QString::fromStdString(text)});
    pause(0.5);
    xdotool({"key", "Return"});
}

// What was opened in a folder: its own listing and its entries by name.
struct FolderOpens {
    int listings = 0;
    std::set<std::string> entries;
};

void readOpens(int watch, FolderOpens& opens)
{
    alignas(inotify_event) char buffer[8192];
    for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0)
                opens.entries.insert(event->name);
            else if ((event->mask & IN_ISDIR) != 0)
                ++opens.listings;
            at += sizeof(inotify_event) + event->len;
        }
}

using OpenDialogProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(OpenDialogProgram, ShowingAFolderWithAPipeOpensNoneOfItsEntries)
{
    const fs::path folder = app_test::scratchDirectory("open-dialog");
    // Both names are of the structure filter that the dialog shows first.
    const fs::path pipe = folder / "CONTCAR", poscar = folder / "POSCAR", grid = folder / "grid.cif";
    ASSERT_TRUE(app_test::makePipe(pipe));
    app_test::writeFile(folder / "notes", "plain text without an extension\n");
    app_test::writeFile(poscar, "carbon\n1.0\n3 0 0\n0 3 0\n0 0 3\nC\n1\nDirect\n0 0 0\n");
    app_test::writeCarbonGridCif(grid, "grid", 3, 1.6);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_OPEN), 0);
    // Any reader of the pipe, also one blocked in its open, is seen (and let go) at once.
    std::atomic<bool> probing{true}, pipeOpened{false};
    std::thread probe([&] {
        while (probing) {
            if (app_test::pipeHasReader(pipe))
                pipeOpened = true;
            pause(0.02);
        }
    });

    FolderOpens listed;
    bool dialogShown = false, refused = false, reopened = false, opened = false;
    const fs::path shot = app_test::scratchDirectory("open-dialog-shots") / "dialog.png";
    std::thread driver;
    const app_test::ChildResult result = app_test::runProgram(
        app_test::quorvinPath(), {"--software-GPU"}, {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}},
        {}, 240, [&](int pid) {
            driver = std::thread([&, pid] {
                const auto quiet = [pid] { return app_test::waitUntilIdle(pid, 2.0); };
                if (app_test::windowsOfProcess(pid, 60, false) == 0 || !quiet()) {
                    app_test::windowsOfProcess(pid, 5, true);
                    return;
                }
                dialogShown = !showOpenDialog(pid).empty();
                if (dialogShown) {
                    enterInDialog(folder.string() + "/");
                    (void)app_test::waitUntil(30, [&] {
                        readOpens(watch, listed);
                        return listed.listings > 0;
                    });
                    quiet();   // the dialog has typed its entries
                    readOpens(watch, listed);
                    app_test::photograph(shot);
                    // The pipe chosen by its name: the open refuses it.
                    enterInDialog("CONTCAR");
                    refused = app_test::waitForLog("because it is not a regular file", 1, 60);
                    app_test::answerMessageBoxes();
                    reopened = !showOpenDialog(pid).empty();
                    if (reopened) {
                        // The dialog shows the folder it showed last: the path typed, its
                        // completion may take the first Return.
                        enterInDialog(grid.string());
                        const std::string line = "Opened file '" + grid.string() + "'";
                        opened = app_test::waitForLog(line, 1, 10);
                        if (!opened) {
                            xdotool({"key", "Return"});
                            opened = app_test::waitForLog(line, 1, 60);
                        }
                    }
                }
                quiet();
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (driver.joinable())
        driver.join();
    probing = false;
    probe.join();
    FolderOpens all = listed;
    readOpens(watch, all);
    ::close(watch);

    app_test::expectCleanRun(result);
    ASSERT_TRUE(dialogShown) << "no Open Structure dialog after Ctrl+O";
    ASSERT_GT(listed.listings, 0) << "the dialog never listed the folder";
    EXPECT_EQ(listed.entries, std::set<std::string>{}) << "the dialog opened entries of the folder: " << shot;
    EXPECT_FALSE(pipeOpened) << "the pipe was opened for reading";
    EXPECT_TRUE(refused) << "choosing the pipe was not refused:\n" << app_test::readFile(app_test::programLogPath());
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(opened) << app_test::readFile(app_test::programLogPath());
    // What the open read at the end: the CIF alone.
    EXPECT_EQ(all.entries, std::set<std::string>{"grid.cif"});
}
