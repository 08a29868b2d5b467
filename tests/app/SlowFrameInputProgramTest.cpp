// The real program while every frame takes more than a second (a 2,744-atom grid drawn by the
// software GPU on one thread: 1–2.5 s a frame here), driven through the X server faster than it
// draws: input that arrives during a frame is handled after it, in order and with the modifiers
// held at its own moment. A drag quicker than a frame turns the view, a quick Ctrl+Z undoes it
// (and chooses no tool), a File click during a frame opens the menu, Ctrl+S with Ctrl let go
// before S saves, Ctrl+S as fast as xdotool types it saves again, and a dock tab dragged in one
// burst moves without clicking the view it is let go over.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "MenuTestSupport.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using app_test::Geometry;
using app_test::pause;
using app_test::xdotool;

namespace {

QString number(int value) { return QString::number(value); }

// The pointer rests over the left column, so that hover looks the same in each picture; the
// photograph waits for the frames the input asked for (seconds each here) to end.
void shootAtRest(const Geometry& g, const fs::path& file)
{
    xdotool({"mousemove", number(g.x + 60), number(g.y + 500)});
    pause(0.3);
    xdotool({"mousemove", number(g.x + 61), number(g.y + 500)});
    (void)app_test::photographSettled(file);
}

using SlowFrameInputProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(SlowFrameInputProgram, InputDuringLongFramesIsHandledAfterThemInOrder)
{
    const fs::path scratch = app_test::scratchDirectory("slow-frame-input");
    // 14³ carbon atoms 1.6 Å apart, each bonded to its six grid neighbours.
    const fs::path grid = scratch / "grid.cif";
    app_test::writeCarbonGridCif(grid, "grid", 14, 1.6);
    const fs::path saved = scratch / "grid.qvn";
    const fs::path before = scratch / "before.png", dragged = scratch / "dragged.png", undone = scratch / "undone.png",
                   menu = scratch / "menu.png";
    bool dialogAfterLateCtrl = false, savedAfterDialog = false, dialogAfterFastKeys = true, savedAgain = false;
    app_test::DrivenRunOptions options;
    options.environment = {{"LP_NUM_THREADS", "1"}};
    options.timeoutSeconds = 240;
    options.afterClose = [] { app_test::answerYesToExitQuestion(); };   // only if a save was lost
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({grid.string()}, [&](const Geometry& g) {
        shootAtRest(g, before);
        // A drag in one burst over the view: press, three moves and the release reach the window
        // within a few milliseconds, during one frame.
        const int x = g.x + 800, y = g.y + 450;
        xdotool({"mousemove", number(x), number(y)});
        // The view's hover is published by the frames of the move, which show its tool strip: a
        // press routed with the move itself would find no view under the pointer.
        const QImage start = app_test::loadImage(before);
        const app_test::Box view = app_test::viewImageArea(start);
        const QRect strip = app_test::toolStripBox(view);
        const fs::path hovered = scratch / "hovered.png";
        (void)app_test::waitUntil(60, [&] {
            app_test::photograph(hovered);
            return app_test::differingPixels(start, app_test::loadImage(hovered), strip) > 1000;
        });
        xdotool({"mousedown", "1", "mousemove", number(x + 40), number(y + 15), "mousemove", number(x + 100),
                 number(y + 40), "mousemove", number(x + 160), number(y + 60), "mouseup", "1"});
        shootAtRest(g, dragged);
        // Ctrl+Z as quick as a script: Ctrl is let go right after Z, long before a frame ends.
        xdotool({"keydown", "ctrl", "key", "z", "keyup", "ctrl"});
        shootAtRest(g, undone);

        // A move wakes frames; the click on File comes while one is drawn.
        xdotool({"mousemove", number(x), number(y)});
        pause(0.3);
        xdotool({"mousemove", number(g.x + 23), number(g.y + 20), "mousedown", "1"});
        pause(0.3);
        xdotool({"mouseup", "1"});
        (void)app_test::photographUntil(menu, [](const QImage& shot) {
            const std::vector<app_test::Span> titles = app_test::menuTitles(shot);
            return !titles.empty() && app_test::menuLines(shot, titles.front().first).size() >= 8;
        });
        xdotool({"key", "Escape"});
        (void)app_test::settle();

        // Ctrl let go 20 ms before S: File › Save File asks for a name (the structure came from a CIF).
        xdotool({"keydown", "ctrl", "keydown", "s"});
        pause(0.02);
        xdotool({"keyup", "ctrl"});
        xdotool({"keyup", "s"});
        dialogAfterLateCtrl = app_test::waitForWindow("Save File");
        if (!dialogAfterLateCtrl)
            return;
        xdotool({"type", "--delay", "20", QString::fromStdString(saved.string())});
        (void)app_test::settle();
        xdotool({"key", "Return"});
        savedAfterDialog = app_test::waitUntil(60, [&] { return app_test::fileWritten(saved); });
        if (!savedAfterDialog)
            return;
        // A change, then Ctrl+S as fast as xdotool types it writes the document's own file again.
        const fs::file_time_type first = fs::last_write_time(saved);
        xdotool({"mousemove", number(x), number(y)});
        (void)app_test::settle();
        xdotool({"key", "F2"});
        (void)app_test::settle();
        xdotool({"key", "ctrl+s"});
        savedAgain = app_test::waitUntil(60, [&] { return fs::last_write_time(saved) != first; });
        // The save is done: a dialog it asked for would be up by now.
        (void)app_test::settle();
        dialogAfterFastKeys = app_test::saveDialogShown();
    }, found, options);
    ASSERT_TRUE(found) << "no window geometry";
    app_test::expectCleanRun(result);

    const QImage beforeImage = app_test::loadImage(before), draggedImage = app_test::loadImage(dragged),
                 undoneImage = app_test::loadImage(undone), menuImage = app_test::loadImage(menu);
    ASSERT_FALSE(beforeImage.isNull() || draggedImage.isNull() || undoneImage.isNull() || menuImage.isNull());
    const QRect screen = beforeImage.rect();
    // The drag reached the view, so that an undone view equal to the first one means something.
    ASSERT_GT(app_test::differingPixels(beforeImage, draggedImage, screen), 2000) << "the quick drag did not turn the view";
    // The view back as it was, and the tool strip unchanged: Z's release chose no Zoom tool.
    EXPECT_EQ(app_test::differingPixels(beforeImage, undoneImage, screen), 0) << "the quick Ctrl+Z did not undo the drag";
    const std::vector<app_test::Span> titles = app_test::menuTitles(menuImage);
    ASSERT_FALSE(titles.empty());
    EXPECT_GE(app_test::menuLines(menuImage, titles.front().first).size(), 8u) << "the File menu did not open";
    EXPECT_TRUE(dialogAfterLateCtrl) << "Ctrl+S with Ctrl let go before S did not start the save";
    EXPECT_TRUE(savedAfterDialog) << "the save did not write " << saved;
    EXPECT_TRUE(savedAgain) << "xdotool key ctrl+s did not save again";
    EXPECT_FALSE(dialogAfterFastKeys) << "the second save asked for a name";
}

namespace {

// The first rows of the atom list at the window's right edge are tinted blue while selected.
bool atomListShowsSelection(const QImage& image, const Geometry& g)
{
    const QRect rows(g.x + 1250, g.y + 240, 30, 10);
    long red = 0, blue = 0;
    for (int y = rows.top(); y <= rows.bottom(); ++y)
        for (int x = rows.left(); x <= rows.right(); ++x) {
            red += qRed(image.pixel(x, y));
            blue += qBlue(image.pixel(x, y));
        }
    return blue > red + 30L * rows.width() * rows.height();
}

} // namespace

// The Inspector's tab dragged onto the view in one burst, during one frame: the press, the moves
// and the release reach the interface over successive frames, so the tab moves and the release
// over the view is no click in it (which would clear the selection).
TEST_F(SlowFrameInputProgram, AQuickDragOfADockTabMovesItAndKeepsTheSelection)
{
    const fs::path scratch = app_test::scratchDirectory("slow-frame-dock-tab");
    const fs::path grid = scratch / "grid.cif";
    app_test::writeCarbonGridCif(grid, "grid", 14, 1.6);
    const fs::path selected = scratch / "selected.png", dragged = scratch / "dragged.png";
    app_test::DrivenRunOptions options;
    options.environment = {{"LP_NUM_THREADS", "1"}};
    options.timeoutSeconds = 180;
    bool found = false;
    Geometry window;
    const app_test::ChildResult result = app_test::runDrivenProgram({grid.string()}, [&](const Geometry& g) {
        window = g;
        const int x = g.x + 800, y = g.y + 450;
        app_test::clickInWindow(g, QPoint(800, 450));   // the view takes the keyboard
        (void)app_test::settle();
        xdotool({"key", "ctrl+a"});
        (void)app_test::photographSettled(selected);
        xdotool({"mousemove", number(g.x + 86), number(g.y + 460)});   // the Inspector's tab
        (void)app_test::settle();
        xdotool({"mousedown", "1", "mousemove", number(g.x + 120), number(g.y + 470), "mousemove", number(g.x + 400),
                 number(y), "mousemove", number(x), number(y), "mouseup", "1"});
        (void)app_test::photographSettled(dragged);
    }, found, options);
    ASSERT_TRUE(found) << "no window geometry";
    app_test::expectCleanRun(result);
    const QImage before = app_test::loadImage(selected), after = app_test::loadImage(dragged);
    ASSERT_FALSE(before.isNull() || after.isNull());
    ASSERT_TRUE(atomListShowsSelection(before, window)) << "Ctrl+A selected nothing: " << selected;
    // The drag reached the tab, so that a kept selection means the release clicked nothing.
    ASSERT_GT(app_test::differingPixels(before, after, QRect(window.x + 36, window.y + 450, 90, 20)), 100)
        << "the tab did not move: " << dragged;
    EXPECT_TRUE(atomListShowsSelection(after, window)) << "the tab's release clicked the view: " << dragged;
}
