// The real program while every frame of its view takes a second or more (a 2,744-atom grid
// drawn by the software GPU on one thread), after a burst of input: a held arrow key, a quick
// spin of the wheel and a line typed into the Inspector with the pointer resting on an atom.
// What the burst queued is applied at once and drawn once, so a click on File right after it
// opens the menu within a few frames (one frame per queued event would take minutes), and the
// held key stops turning the view when it is let go.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using app_test::Geometry;
using app_test::pause;
using app_test::xdotool;

namespace {

using Clock = std::chrono::steady_clock;

QString number(int value) { return QString::number(value); }

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Photographs the display into `file`, as fast as the screenshots go and without waiting for the
// program to rest (the time it takes is the figure), until `done` holds for the picture or
// `seconds` pass; answers the last picture.
QImage photographAsSoonAs(const fs::path& file, double seconds, const std::function<bool(const QImage&)>& done)
{
    QImage image;
    (void)app_test::waitUntil(seconds, [&] {
        app_test::photograph(file);
        image = app_test::loadImage(file);
        return !image.isNull() && done(image);
    });
    return image;
}

// The open File menu covers most of the panels below its title (which a hovered row or a turned
// view leave as they were).
constexpr QRect kUnderFile(2, 50, 190, 250);

bool fileMenuOpen(const QImage& closed, const QImage& now, const Geometry& g)
{
    return app_test::differingPixels(closed, now, kUnderFile.translated(g.x, g.y)) > kUnderFile.width() * kUnderFile.height() / 3;
}

// This layout on a 1920 × 1080 screen (fresh settings, the window at the screen's corner): File,
// the Name row of the Inspector's structure tab, the view's tab, and a part of the view that
// the open File menu leaves free.
constexpr QPoint kFileMenu(23, 20);
constexpr QPoint kStructureName(235, 564);
constexpr QRect kViewTab(396, 77, 300, 20);
constexpr QRect kRightOfView(900, 250, 300, 500);

class InputCatchUpProgram : public app_test::DrivenProgramTest {
protected:
    InputCatchUpProgram() { screen_ = "1920x1080x24"; }
};

struct Burst {
    const char* name;
    double menuSeconds = -1;   // from the click on File to the open menu; -1: it never opened
    bool changed = false;      // the burst changed what it aims at (the view, the name)
};

} // namespace

TEST_F(InputCatchUpProgram, AClickOnFileAfterABurstOpensTheMenuWithinAFewFrames)
{
    const fs::path scratch = app_test::scratchDirectory("input-catch-up");
    // 14³ carbon atoms 1.6 Å apart, each bonded to its six grid neighbours.
    const fs::path grid = scratch / "grid.cif";
    app_test::writeCarbonGridCif(grid, "grid", 14, 1.6);
    app_test::DrivenRunOptions options;
    options.environment = {{"LP_NUM_THREADS", "1"}};
    options.timeoutSeconds = 480;
    options.afterClose = [] { app_test::answerYesToExitQuestion(); };   // the rename is not saved
    double frameSeconds = -1;    // one arrow tap until the view shows it
    bool stoppedAtRelease = false;
    Burst held{"a held Right arrow"}, wheel{"forty wheel notches"}, typed{"a typed line"};
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({grid.string()}, [&](const Geometry& g) {
        const auto at = [&](const QRect& r) { return r.translated(g.x, g.y); };
        QPoint view(g.x + 800, g.y + 450);
        const auto pointAt = [&](QPoint p) { xdotool({"mousemove", number(p.x()), number(p.y())}); };
        const auto settled = [&](const fs::path& file) { return app_test::photographSettled(file); };
        const auto clickFile = [&] {
            pointAt(QPoint(g.x + kFileMenu.x(), g.y + kFileMenu.y()));
            xdotool({"mousedown", "1"});
            xdotool({"mouseup", "1"});
        };
        QImage closed;   // the display before the click on File
        const auto menuOpen = [&](const QImage& now) { return fileMenuOpen(closed, now, g); };
        const auto closeMenu = [&](const char* file) {
            xdotool({"key", "Escape"});
            (void)photographAsSoonAs(scratch / file, 60, [&](const QImage& now) { return !menuOpen(now); });
        };
        const auto menuAfter = [&](Burst& burst, const QImage& before, const QRect& aim, const char* file) {
            closed = before;
            const Clock::time_point clicked = Clock::now();
            clickFile();
            const QImage menu = photographAsSoonAs(scratch / file, 240, menuOpen);
            if (menuOpen(menu))
                burst.menuSeconds = secondsSince(clicked);
            burst.changed = app_test::differingPixels(before, menu, aim) > 0;
            return menu;
        };

        // The view takes the keyboard; one tap of Right shows how long a frame takes.
        const QImage start = settled(scratch / "start.png");
        // The middle of the view's image: inside the grid, which fills most of it.
        if (const app_test::Box image = app_test::viewImageArea(start); image.width() > 200)
            view = QPoint((image.left + image.right) / 2, (image.top + image.bottom) / 2);
        app_test::clickInWindow(g, view - QPoint(g.x, g.y));
        const Clock::time_point tapped = Clock::now();
        xdotool({"key", "Right"});
        const QImage turned = photographAsSoonAs(scratch / "tapped.png", 120, [&](const QImage& now) {
            return app_test::differingPixels(start, now, at(kRightOfView)) > 0;
        });
        if (app_test::differingPixels(start, turned, at(kRightOfView)) == 0)
            return;
        frameSeconds = secondsSince(tapped);
        const QImage beforeHeld = settled(scratch / "before-held.png");

        // Right held for 3 s: its repeats come far faster than frames.
        xdotool({"keydown", "Right"});
        pause(3);
        xdotool({"keyup", "Right"});
        const QImage menu = menuAfter(held, beforeHeld, at(kRightOfView), "held-menu.png");
        // Repeats still queued at the release would go on turning the view behind the menu.
        pause(2 * frameSeconds + 1);
        app_test::photograph(scratch / "held-later.png");
        stoppedAtRelease = held.menuSeconds >= 0
            && app_test::differingPixels(menu, app_test::loadImage(scratch / "held-later.png"), at(kRightOfView)) == 0;
        closeMenu("held-closed.png");

        // A new name typed into the Inspector's Name row while the pointer rests on an atom.
        app_test::clickInWindow(g, kStructureName);
        pause(0.5);
        xdotool({"key", "ctrl+a"});
        pointAt(view);
        const QImage beforeTyping = settled(scratch / "before-typing.png");
        xdotool({"type", "--delay", "25", "a grid of carbon atoms renamed while its frames are slow"});
        xdotool({"key", "Return"});
        (void)menuAfter(typed, beforeTyping, at(kViewTab), "typed-menu.png");
        closeMenu("typed-closed.png");

        // Forty notches over the view in a quick spin (zooming out, last: the atoms leave the pointer).
        pointAt(view);
        const QImage beforeWheel = settled(scratch / "before-wheel.png");
        xdotool({"click", "--repeat", "40", "--delay", "15", "5"});
        (void)menuAfter(wheel, beforeWheel, at(kRightOfView), "wheel-menu.png");
        closeMenu("wheel-closed.png");
    }, found, options);
    ASSERT_TRUE(found) << "no window geometry";
    app_test::expectCleanRun(result);
    ASSERT_GT(frameSeconds, 0) << "a tap of Right did not turn the view";
    // A few frames: the one in flight at the click, the one that takes the press, the one that
    // shows the menu, and some slack for a loaded machine.
    const double fewFrames = 5 * frameSeconds + 3;
    for (const Burst* burst : {&held, &wheel, &typed}) {
        EXPECT_TRUE(burst->changed) << burst->name << " changed nothing";
        EXPECT_GE(burst->menuSeconds, 0) << "after " << burst->name << " the File menu never opened";
        EXPECT_LE(burst->menuSeconds, fewFrames)
            << "after " << burst->name << " the File menu took " << burst->menuSeconds << " s; a frame takes "
            << frameSeconds << " s";
    }
    EXPECT_TRUE(stoppedAtRelease) << "the view went on turning after Right was let go";
}
