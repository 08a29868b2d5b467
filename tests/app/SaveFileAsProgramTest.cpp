// The real program under a display of its own, driven as a user would: File › Save File As…, a
// name typed into the dialog. Onto a full disk the save fails, the old file stays and the user is
// told the path and the reason; with room, ".jqvn" gets JSON text and ".qvn" UBJSON, and both files
// open again with the structure's atoms.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"
#include "common/FullFileSystem.h"

#include "common/DocumentFile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using app_test::pause;
using app_test::xdotool;

namespace {

// File › Save File As… (the menu's place in a fresh layout), then the name typed into the dialog.
void saveAs(const fs::path& file, bool confirmReplace)
{
    xdotool({"mousemove", "23", "20"});
    pause(0.5);
    xdotool({"click", "1"});
    pause(1.5);
    xdotool({"mousemove", "50", "212"});
    pause(0.5);
    xdotool({"click", "1"});
    pause(3);
    xdotool({"type", "--delay", "20", QString::fromStdString(file.string())});
    pause(0.5);
    xdotool({"key", "Return"});
    if (confirmReplace) {
        pause(1.5);
        xdotool({"key", "alt+y"});   // "… already exists. Do you want to replace it?"
    }
    pause(3);
}

using SaveFileAsProgram = app_test::DrivenProgramTest;

} // namespace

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
    bool driven = false;
    app_test::DrivenRunOptions options;
    options.timeoutSeconds = 240;
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({cif}, 12, [&](const app_test::Geometry&) {
        saveAs(refused, disk.mounted());
        app_test::photograph(shots / "refused.png");
        saveAs(text, false);
        app_test::photograph(shots / "saved.png");
        saveAs(binary, false);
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
}
