// The real program under the test display with the software GPU, driven by the X server's own
// input: a left-button drag over the scene viewport turns the structure, Ctrl+Z brings the view
// back pixel for pixel, and F3 switches the projection. (The status text F3 shows lasts 1.5 s,
// less than a few software frames of a large view: the listener's tests check its words.)
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using app_test::differingPixels;
using app_test::pause;
using app_test::photograph;
using app_test::xdotool;

namespace {

using app_test::Geometry;

// What happened, for the checks after the program has ended.
struct Session {
    Geometry window;
    bool found = false;
    fs::path before, dragged, undone, perspective;
};

// The program on the fluorite CIF under the test's own display, driven by `drive` once its window
// is up and drawn (the geometry is in `s`), then asked to close.
app_test::ChildResult runDriven(Session& s, const std::function<void(const Geometry&)>& drive)
{
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    return app_test::runDrivenProgram({cif}, [&](const Geometry& g) {
        s.window = g;
        drive(g);
    }, s.found);
}

void moveTo(QPoint p) { xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}); }

// The pointer rests over the left column for every screenshot, so that hover and the tool strip
// look the same in each; a small move first keeps frames coming.
void shootAtRest(const Geometry& g, const fs::path& file)
{
    const QPoint rest(g.x + g.width * 8 / 100, g.y + g.height / 2);
    moveTo(rest + QPoint(1, 0));
    pause(0.3);
    moveTo(rest);
    (void)app_test::photographSettled(file);
}

// Where the tooltip of the pointer at `at` opens: below and to its right.
QRect tooltipArea(QPoint at, const QImage& screen) { return QRect(at + QPoint(4, 4), QSize(200, 60)).intersected(screen.rect()); }

// A point of the window given in percent of its size.
QPoint inWindow(const Geometry& g, int percentX, int percentY)
{
    return QPoint(g.x + g.width * percentX / 100, g.y + g.height * percentY / 100);
}

// Presses `button`, moves to `to` in 20 steps and releases.
void dragWith(const char* button, QPoint from, QPoint to)
{
    moveTo(from);
    (void)app_test::settle();   // the viewport publishes its hover
    xdotool({"mousedown", button});
    pause(0.3);
    for (int i = 1; i <= 20; ++i) {
        moveTo(from + (to - from) * i / 20);
        pause(0.05);
    }
    xdotool({"mouseup", button});
    (void)app_test::settle();
}

// Each check on a display of its own, with the tools it drives.
using ViewportInputProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(ViewportInputProgram, DragTurnsTheViewUndoRestoresItAndF3SwitchesTheProjection)
{
    const fs::path shots = app_test::scratchDirectory("viewport-input");
    Session s;
    s.before = shots / "before.png";
    s.dragged = shots / "dragged.png";
    s.undone = shots / "undone.png";
    s.perspective = shots / "perspective.png";
    const app_test::ChildResult result = runDriven(s, [&](const Geometry& g) {
        shootAtRest(g, s.before);
        // Over the image, one frame for the viewport to publish its hover, then the drag.
        const QPoint start = inWindow(g, 60, 50);
        dragWith("1", start, start + QPoint(160, 60));
        shootAtRest(g, s.dragged);
        // Ctrl+Z: the shortcut acts on the press of Z, with Ctrl held then.
        // The undo's viewport message has faded out and gone by the photograph: frames
        // stop while nothing happens, so this also checks the frames its end asks for.
        xdotool({"keydown", "ctrl", "key", "z", "keyup", "ctrl"});
        shootAtRest(g, s.undone);
        xdotool({"key", "F3"});
        shootAtRest(g, s.perspective);
        // Undone, the projection leaves nothing unsaved: the window closes without asking.
        xdotool({"keydown", "ctrl", "key", "z", "keyup", "ctrl"});
        (void)app_test::settle();
    });
    app_test::expectCleanRun(result);
    ASSERT_TRUE(s.found) << "no window geometry";

    const QImage before = app_test::loadImage(s.before), dragged = app_test::loadImage(s.dragged), undone = app_test::loadImage(s.undone),
                 perspective = app_test::loadImage(s.perspective);
    ASSERT_FALSE(before.isNull() || dragged.isNull() || undone.isNull() || perspective.isNull());
    // Changes are counted over the whole screen: where the structure lies in the viewport is
    // not this test's business. The tab's unsaved-changes mark alone stays far below the bound.
    const QRect screen = before.rect();
    // The drag reached the view, so that an undone view equal to the first one means something.
    ASSERT_GT(differingPixels(before, dragged, screen), 2000) << "the drag did not turn the view";
    EXPECT_EQ(differingPixels(before, undone, screen), 0) << "Ctrl+Z did not bring the view back";
    EXPECT_GT(differingPixels(undone, perspective, screen), 2000) << "F3 did not switch the projection";
}

// The selection and hover tools through the real window: a right-button rectangle over the
// structure selects its atoms (the picture changes), Ctrl+Z takes the selection back pixel for
// pixel, and resting the pointer on an atom brings up its tooltip beside the pointer.
TEST_F(ViewportInputProgram, RectangleSelectsUndoDeselectsAndHoverDescribesTheAtom)
{
    const fs::path shots = app_test::scratchDirectory("viewport-select");
    Session s;
    s.before = shots / "before.png";
    s.dragged = shots / "selected.png";
    s.undone = shots / "deselected.png";
    s.perspective = shots / "hovered.png";
    QPoint hoverAt, nearCorner;
    const app_test::ChildResult result = runDriven(s, [&](const Geometry& g) {
        shootAtRest(g, s.before);
        // A rectangle over the middle of the viewport, where the structure is framed (the view
        // reaches down to the collapsed bottom strip).
        nearCorner = inWindow(g, 45, 35);
        dragWith("3", inWindow(g, 35, 14), inWindow(g, 92, 65));
        shootAtRest(g, s.dragged);
        xdotool({"keydown", "ctrl", "key", "z", "keyup", "ctrl"});
        shootAtRest(g, s.undone);
        // Over the structure's middle, still, past the hover delay.
        hoverAt = inWindow(g, 40, 55);
        moveTo(hoverAt + QPoint(1, 0));
        pause(0.3);
        moveTo(hoverAt);
        const QImage deselected = app_test::loadImage(s.undone);
        const QRect beside = tooltipArea(hoverAt, deselected);
        (void)app_test::photographUntil(s.perspective, [&](const QImage& now) {
            return differingPixels(deselected, now, beside) > 500;
        }, 30);
        shootAtRest(g, shots / "after.png");
    });
    app_test::expectCleanRun(result);
    ASSERT_TRUE(s.found) << "no window geometry";

    const QImage before = app_test::loadImage(s.before), selected = app_test::loadImage(s.dragged), deselected = app_test::loadImage(s.undone),
                 hovered = app_test::loadImage(s.perspective);
    ASSERT_FALSE(before.isNull() || selected.isNull() || deselected.isNull() || hovered.isNull());
    const QRect screen = before.rect();
    ASSERT_GT(differingPixels(before, selected, screen), 500) << "the rectangle selected nothing";
    // The atom just inside the rectangle's left edge is selected too: the rectangle is taken
    // relative to where the view lies in the window, not to the window's corner.
    const QRect left = QRect(nearCorner - QPoint(20, 20), QSize(40, 40)).intersected(screen);
    EXPECT_GT(differingPixels(before, selected, left), 100) << "the atom near the rectangle's left edge";
    EXPECT_EQ(differingPixels(before, deselected, screen), 0) << "Ctrl+Z did not take the selection back";
    // The tooltip opens below and to the right of the pointer.
    EXPECT_GT(differingPixels(deselected, hovered, tooltipArea(hoverAt, deselected)), 500) << "no tooltip beside the pointer";
}
