// The real program under a display of its own, driven as a user would: File › Save File As…, a
// name typed into the dialog. Onto a full disk the save fails, the old file stays and the user is
// told the path and the reason; with room, ".jqvn" gets JSON text and ".qvn" UBJSON, both files
// open again with the structure's atoms, and the next Ctrl+S writes to the dialog's file unasked.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"
#include "common/FullFileSystem.h"

#include "common/DocumentFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using app_test::pause;
using app_test::saveDialogShown;
using app_test::xdotool;

namespace {

// An XYZ grid of carbon atoms 1.5 Å apart.
std::string carbonGrid(int side)
{
    std::string text = std::to_string(side * side * side) + "\ngrid\n";
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                text += "C " + std::to_string(i * 1.5) + " " + std::to_string(j * 1.5) + " "
                        + std::to_string(k * 1.5) + "\n";
    return text;
}

using SaveFileAsProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(SaveFileAsProgram, TheDialogOfALargeStructureOpensAtOnce)
{
    // The dialog comes with the frame that handles the click: the document is encoded only once a
    // name is chosen, and the unchanged view is not drawn again for the click (which took 4 s
    // with these 27,000 atoms).
    const fs::path scratch = app_test::scratchDirectory("save-as-large");
    const fs::path grid = scratch / "grid-27000.xyz";
    app_test::writeFile(grid, carbonGrid(30));
    double seconds = -1;
    bool cancelled = false;
    std::thread driver;
    const app_test::ChildResult result = app_test::runProgram(
        app_test::quorvinPath(), {"--software-GPU", grid.string()},
        {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}}, {}, 240, [&](int pid) {
            driver = std::thread([&, pid] {
                if (app_test::windowsOfProcess(pid, 60, false) == 0 || !app_test::waitForLog("First image of", 1, 120))
                    return;
                // A large structure goes on drawing its first frames for a while after the first
                // image.
                (void)app_test::waitUntilIdle(pid, 2.0);
                (void)app_test::focusFirstWindow(pid);
                // Each move gets its frames before the click, so that the item is hovered.
                xdotool({"mousemove", "23", "20"});
                (void)app_test::waitUntilIdle(pid);
                xdotool({"click", "1"});
                (void)app_test::waitUntilIdle(pid);
                xdotool({"mousemove", "50", "212"});
                (void)app_test::waitUntilIdle(pid);
                const auto clicked = std::chrono::steady_clock::now();
                xdotool({"click", "1"});
                if (app_test::waitUntil(30, saveDialogShown))
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - clicked).count();
                if (seconds >= 0) {
                    (void)app_test::waitUntilIdle(pid);   // the dialog drawn and listening
                    xdotool({"key", "Escape"});
                    cancelled = app_test::waitUntil(30, [] { return !saveDialogShown(); });
                }
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (driver.joinable())
        driver.join();
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_GE(seconds, 0) << "no Save File dialog within 30 s of the click";
    // The dialog waits for the frame that handles the click and nothing else; a frame of 27,000
    // atoms takes a few seconds on lavapipe here.
    EXPECT_LT(seconds, 10) << "the dialog waited for more than the frame that handled the click";
    EXPECT_TRUE(cancelled) << "Escape left the dialog open";
    EXPECT_NE(app_test::readFile(app_test::programLogPath()).find("Opened file"), std::string::npos);
}


TEST_F(SaveFileAsProgram, AFullDiskIsReportedAndKeepsTheFileBothFormsReopen)
{
    const fs::path scratch = app_test::scratchDirectory("save-as-program");
    test_support::FullFileSystem disk(scratch / "disk");
    // Where the tmpfs cannot be mounted the program's own writes would meet a size limit too: the
    // failed save then goes below a plain file, which no folder can be made under.
    fs::path refused = disk.folder() / "fluorite.qvn";
    std::string reason = std::strerror(ENOSPC);
    if (disk.mounted()) {
        disk.place("fluorite.qvn", "the old document");
        disk.fill();
    } else {
        app_test::writeFile(scratch / "plain", "x");
        refused = scratch / "plain" / "fluorite.qvn";
        reason = std::strerror(ENOTDIR);
    }
    const fs::path text = scratch / "good" / "fluorite.jqvn";
    const fs::path binary = scratch / "good" / "fluorite.qvn";
    fs::create_directories(text.parent_path());

    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    const fs::path shots = scratch / "shots";
    fs::create_directories(shots);
    bool driven = false, askedAgain = false, rewritten = false;
    app_test::DrivenRunOptions options;
    options.timeoutSeconds = 240;
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({cif}, [&](const app_test::Geometry&) {
        app_test::saveFileAs(refused, disk.mounted());
        (void)app_test::photographSettled(shots / "refused.png");
        app_test::saveFileAs(text, false);
        (void)app_test::photographSettled(shots / "saved.png");
        app_test::saveFileAs(binary, false);
        // The dialog's file is the document's own now: a change and Ctrl+S write there again
        // without asking for a name.
        const fs::file_time_type saved = fs::last_write_time(binary);
        xdotool({"mousemove", "640", "400"});
        pause(0.5);
        xdotool({"key", "F2"});
        (void)app_test::settle();
        xdotool({"keydown", "ctrl", "key", "s", "keyup", "ctrl"});
        // Either the file is written again or a dialog asks for a name.
        (void)app_test::waitUntil(60, [&] { return fs::last_write_time(binary) != saved || saveDialogShown(); });
        (void)app_test::settle();
        askedAgain = saveDialogShown();
        if (askedAgain) {
            xdotool({"key", "Escape"});
            (void)app_test::settle();
        }
        rewritten = fs::last_write_time(binary) != saved;
        driven = true;
    }, found, options);
    disk.unfill();
    ASSERT_TRUE(driven);
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;

    // The failure: what the user was shown (the toast is logged with its text) and the old file.
    const std::string log = app_test::readFile(app_test::programLogPath());
    EXPECT_NE(log.find("Notification: File could not be saved."), std::string::npos) << log;
    EXPECT_NE(log.find(refused.string() + ": " + reason), std::string::npos) << log;
    // Success is reported for the two later saves only.
    std::size_t successes = 0;
    for (std::size_t at = log.find("File successfully saved."); at != std::string::npos;
         at = log.find("File successfully saved.", at + 1))
        ++successes;
    EXPECT_EQ(successes, 2u) << log;
    EXPECT_GT(log.find("File successfully saved."), log.find("File could not be saved.")) << log;
    if (disk.mounted())
        EXPECT_EQ(app_test::readFile(refused), "the old document");
    else
        EXPECT_FALSE(fs::exists(refused));

    // The successes: each in the form its name asks for, and each opens with the cell's atoms.
    const std::string json = app_test::readFile(text);
    EXPECT_TRUE(nlohmann::json::accept(json)) << "a .jqvn file holds JSON text";
    EXPECT_GT(test_support::atomsInDocumentFile(text, true), 0);
    EXPECT_FALSE(nlohmann::json::accept(app_test::readFile(binary))) << "a .qvn file holds UBJSON";
    EXPECT_EQ(test_support::atomsInDocumentFile(binary, false), test_support::atomsInDocumentFile(text, true));
    // Ctrl+S after the dialog: no second dialog, the same file written again, still UBJSON; and
    // the window closed without asking about unsaved changes (the clean end above).
    EXPECT_FALSE(askedAgain) << "Ctrl+S asked for a name again";
    EXPECT_TRUE(rewritten) << "Ctrl+S did not write the dialog's file";
}

// A save killed before its rename left a hidden temporary beside the document; the next save of
// that document removes it, and leaves the user's own hidden files beside it, also those of the
// shape the program's temporaries once had (a dot, the name, a dot and six letters or digits).
TEST_F(SaveFileAsProgram, TheNextSaveRemovesALeftoverTemporary)
{
    const fs::path scratch = app_test::scratchDirectory("save-stale-temporary");
    const fs::path target = scratch / "fluorite.jqvn";
    const fs::path stale = scratch / ".fluorite.jqvn.quorvin-save-Kq3Zx9";
    std::vector<fs::path> users;
    for (const char* name : {".fluorite.jqvn.backup", ".fluorite.jqvn.notes1", ".fluorite.jqvn.v2copy",
                             ".fluorite.jqvn.Kq3Zx9", ".fluorite.jqvn.notmine"})
        users.push_back(scratch / name);
    for (const fs::path& file : users)
        app_test::writeFile(file, "the user's own");
    app_test::writeFile(stale, std::string(100000, 'x'));
    for (const fs::path& file : fs::directory_iterator(scratch))
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(10));
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({cif}, [&](const app_test::Geometry&) { app_test::saveFileAs(target, false); }, found);
    ASSERT_TRUE(found);
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_GT(test_support::atomsInDocumentFile(target, true), 0);
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& file : users)
        EXPECT_EQ(app_test::readFile(file), "the user's own") << file;
}
