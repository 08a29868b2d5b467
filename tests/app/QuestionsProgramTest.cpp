// The real program on one lavapipe thread, where each frame of a grid takes a second or more:
// keys typed right after the menu click that asks the reset question and the save question wait
// for those frames and reach the interface after the question opened. They were made before it
// was on screen and answer neither: Space no longer presses the focused button, Escape does not
// cancel, N does not close the document unsaved. What is typed once a question shows answers it.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>

#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using app_test::Geometry;
using app_test::occurrences;
using app_test::pause;
using app_test::xdotool;

namespace {

// Where the driven items are in a fresh layout (the window at the screen's corner).
const QPoint kView(800, 450);                 // an atom of the grid's front face
const QPoint kViewCorner(420, 130);           // the view's background, left of the grid
const QPoint kDeleteAfterRightClick(30, 59);  // "Delete" of the atom's context menu, from the click
const QPoint kEditMenu(71, 20), kResetStructure(100, 484);
const QPoint kFileMenu(23, 20), kCloseFile(42, 268);

std::string programLog() { return app_test::readFile(app_test::programLogPath()); }

void tap(const char* key)
{
    xdotool({"keydown", key});
    pause(0.3);
    xdotool({"keyup", key});
}

// A menu item clicked at once after its menu, then keys typed at once: all of it waits for the
// slow frames, in order.
void clickMenuItemThenType(const Geometry& g, QPoint menu, QPoint item, const QStringList& keys)
{
    const auto at = [&](QPoint p) { return QStringList{QString::number(g.x + p.x()), QString::number(g.y + p.y())}; };
    xdotool(QStringList{"mousemove"} + at(menu) + QStringList{"click", "1", "mousemove"} + at(item)
            + QStringList{"click", "1"});
    xdotool(QStringList{"key"} + keys);
}

using QuestionsProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(QuestionsProgram, KeysTypedBeforeTheResetAndSaveQuestionsAnswerNeither)
{
    const fs::path scratch = app_test::scratchDirectory("questions");
    const fs::path grid = scratch / "grid.cif";
    app_test::writeCarbonGridCif(grid, "grid", 12, 1.6);
    const std::string original = app_test::readFile(grid);
    const fs::path before = scratch / "before.png", resetShot = scratch / "reset.png", saveShot = scratch / "save.png",
                   closedShot = scratch / "closed.png";
    struct Seen {
        bool settled = false, deleted = false, resetShown = false, resetQuiet = false, saveShown = false,
             saveQuiet = false, closed = false;
        std::string afterStaleReset, afterStaleSave;
    } seen;
    Geometry window;
    std::thread driver;
    const app_test::ChildResult result = app_test::runProgram(
        app_test::quorvinPath(), {"--software-GPU", grid.string()},
        {{"VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}, {"LP_NUM_THREADS", "1"}}, {}, 420,
        [&](int pid) {
            driver = std::thread([&, pid] {
                const auto quiet = [pid] { return app_test::waitUntilIdle(pid, 2.0); };
                seen.settled = app_test::windowsOfProcess(pid, 60, false) > 0
                               && app_test::waitForLog("First image of", 1, 120) && quiet()
                               && app_test::windowGeometry(pid, window) && app_test::focusFirstWindow(pid);
                if (!seen.settled) {
                    app_test::windowsOfProcess(pid, 5, true);
                    return;
                }
                // One atom deleted through its context menu: a change, and the grid stays slow to draw.
                xdotool({"mousemove", QString::number(window.x + kView.x()), QString::number(window.y + kView.y())});
                pause(1);
                xdotool({"click", "3"});
                seen.deleted = app_test::waitForLog("Context menu of the atom", 1, 60);
                app_test::clickInWindow(window, kView + kDeleteAfterRightClick);
                quiet();
                app_test::photograph(before);

                // Left turns keyboard navigation on at "Yes", Space would press it, Return is tried too.
                clickMenuItemThenType(window, kEditMenu, kResetStructure, {"Left", "space", "Return"});
                seen.resetShown = app_test::waitForLog("Reset question shown", 1, 120);
                seen.resetQuiet = quiet();   // every key typed before it has been handled
                seen.afterStaleReset = programLog();
                app_test::photograph(resetShot);
                tap("Escape");
                (void)app_test::waitForLog("Reset question answered", 1, 60);

                clickMenuItemThenType(window, kFileMenu, kCloseFile, {"Escape", "Left", "space", "Return", "n"});
                seen.saveShown = app_test::waitForLog("Save question shown", 1, 120);
                seen.saveQuiet = quiet();
                seen.afterStaleSave = programLog();
                app_test::photograph(saveShot);
                tap("n");
                seen.closed = app_test::waitForLog("Save question answered", 1, 60);
                quiet();
                app_test::photograph(closedShot);
                // No document is left with changes: the close ends the program without a question.
                app_test::windowsOfProcess(pid, 5, true);
            });
        });
    if (driver.joinable())
        driver.join();
    ASSERT_TRUE(seen.settled) << "the window did not come up and settle:\n" << result.err;
    app_test::expectCleanRun(result);
    ASSERT_TRUE(seen.deleted) << "the atom's context menu did not open";

    ASSERT_TRUE(seen.resetShown) << "no reset question:\n" << programLog();
    EXPECT_TRUE(seen.resetQuiet) << "the program did not go quiet after the reset question showed";
    EXPECT_EQ(occurrences(seen.afterStaleReset, "Reset question answered"), 0u) << seen.afterStaleReset;
    EXPECT_EQ(occurrences(seen.afterStaleReset, "Notification: Reset Structure"), 0u) << "a key from before reset the structure";
    const std::string log = programLog();
    EXPECT_EQ(occurrences(log, "Reset question answered: Escape"), 1u) << log;
    EXPECT_EQ(occurrences(log, "Notification: Reset Structure"), 0u) << log;

    ASSERT_TRUE(seen.saveShown) << "no save question (was the atom deleted?):\n" << log;
    EXPECT_TRUE(seen.saveQuiet) << "the program did not go quiet after the save question showed";
    EXPECT_EQ(occurrences(seen.afterStaleSave, "Save question answered"), 0u) << seen.afterStaleSave;
    EXPECT_TRUE(seen.closed);
    EXPECT_EQ(occurrences(log, "Save question answered: N"), 1u) << log;
    EXPECT_EQ(occurrences(log, "Exit question shown"), 0u) << "the document was not closed:\n" << log;
    EXPECT_EQ(app_test::readFile(grid), original) << "N saved the file";

    // Each question was on screen when the keys typed before it had been handled: the modal
    // question dims the whole window behind it.
    const QImage beforeImage = app_test::loadImage(before);
    ASSERT_FALSE(beforeImage.isNull());
    for (const fs::path& shot : {resetShot, saveShot}) {
        const QImage image = app_test::loadImage(shot);
        ASSERT_FALSE(image.isNull()) << shot;
        EXPECT_GT(app_test::changedShareOfMiddleRow(beforeImage, image, window), 0.6) << "no question on screen: " << shot;
    }
    // Once closed, the start page takes the place of the view and its light background.
    const QImage closedImage = app_test::loadImage(closedShot);
    ASSERT_FALSE(closedImage.isNull());
    const QPoint corner(window.x + kViewCorner.x(), window.y + kViewCorner.y());
    EXPECT_TRUE(app_test::isViewBackground(beforeImage.pixel(corner)));
    EXPECT_FALSE(app_test::isViewBackground(closedImage.pixel(corner))) << "the document is still shown: " << closedShot;
}
