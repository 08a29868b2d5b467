// The real program under a display of its own, driven as a user: on CaF2_fluorite.cif the Ca atom
// is picked in the view and edited through the Inspector's rows (Radius "+" and "-", a colour
// dragged along the picker's hue bar) with turns of the view in between, and the document saved.
// Then every step is undone: the tab is marked changed again, and the view is the opening one,
// its sphere as wide as it is tall. Then every step is redone: the tab is unmarked (the saved
// state), and the document saved again equals the first. On the density cube example an
// iso-value typed into the Inspector is undone and redone, and the surface drawn follows.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

// Window coordinates of this layout (fresh settings, the window at the screen's corner): the
// Inspector's section headers, the Style section's rows once the two above are folded, the
// colour picker's hue bar, and the file tab with its unsaved mark.
constexpr QPoint kGeneralHeader(105, 620);
constexpr QPoint kPropertiesHeader(115, 652);
constexpr QPoint kColorSwatch(181, 725);
constexpr QPoint kRadiusMinus(293, 810);
constexpr QPoint kRadiusPlus(321, 810);
constexpr int kHueBarX = 424;
constexpr int kHueGreenY = 625;
constexpr int kHueBlueY = 721;
constexpr QRect kFileTab(70, 44, 160, 24);
// Selection, two "+", a colour, a "-" and two turns.
constexpr int kSteps = 7;

void moveTo(const Geometry& g, QPoint p)
{
    xdotool({"mousemove", QString::number(g.x + p.x()), QString::number(g.y + p.y())});
}

// Press and release in frames of their own, as a user's click comes on the software GPU.
void click(const Geometry& g, QPoint p)
{
    moveTo(g, p);
    pause(0.4);
    moveTo(g, p + QPoint(1, 0));
    pause(0.4);
    xdotool({"mousedown", "1"});
    pause(0.25);
    xdotool({"mouseup", "1"});
    pause(1);
}

// Keys held as a person holds them: the modifiers first, let go last.
void chord(std::initializer_list<const char*> modifiers, const char* key)
{
    for (const char* m : modifiers) {
        xdotool({"keydown", m});
        pause(0.1);
    }
    xdotool({"keydown", key});
    pause(0.15);
    xdotool({"keyup", key});
    pause(0.1);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
        xdotool({"keyup", *m});
    pause(0.7);
}

// A colour chosen by dragging along the picker's hue bar from green to blue, then the picker shut.
void dragColour(const Geometry& g)
{
    click(g, kColorSwatch);
    moveTo(g, QPoint(kHueBarX, kHueGreenY));
    pause(0.6);
    xdotool({"mousedown", "1"});
    pause(0.4);
    for (int y = kHueGreenY + 16; y <= kHueBlueY; y += 16) {
        moveTo(g, QPoint(kHueBarX, y));
        pause(0.4);
    }
    xdotool({"mouseup", "1"});
    pause(1);
    xdotool({"key", "Escape"});
    pause(1.5);
}

struct Extent {
    int width = 0, height = 0;
};

// The sphere around `inside`: its tallest run of scene pixels down the columns and its widest
// across the rows. A row through the bond runs on into the other atom, far longer than the
// sphere is tall, and does not count.
Extent sphereExtent(const QImage& image, const Box& view, QPoint inside)
{
    const auto scene = [&](int x, int y) {
        return x >= view.left && x <= view.right && y >= view.top && y <= view.bottom
            && !isViewBackground(image.pixel(x, y));
    };
    const auto run = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (scene(x + (n + 1) * dx, y + (n + 1) * dy))
            ++n;
        return n;
    };
    Extent e;
    for (int x = inside.x() - 150; x <= inside.x() + 150; ++x)
        if (scene(x, inside.y()))
            e.height = std::max(e.height, 1 + run(x, inside.y(), 0, -1) + run(x, inside.y(), 0, 1));
    for (int y = inside.y() - 150; y <= inside.y() + 150; ++y) {
        if (!scene(inside.x(), y))
            continue;
        const int width = 1 + run(inside.x(), y, -1, 0) + run(inside.x(), y, 1, 0);
        if (width < e.height * 6 / 5)
            e.width = std::max(e.width, width);
    }
    return e;
}

// A saved document without its file record (revision and time of the save).
nlohmann::json documentBody(const fs::path& file)
{
    nlohmann::json document = nlohmann::json::parse(readFile(file), nullptr, false);
    if (document.is_object())
        document.erase("file");
    return document;
}

// The surface tab of the cube example with its General and Grid sections folded: the iso-value's
// own-value box and its slider, which a Ctrl+click turns into a text field.
constexpr QPoint kSurfacePoint(880, 290);
constexpr QPoint kGridHeader(105, 652);
constexpr QPoint kIsoValueBox(181, 768);
constexpr QPoint kIsoValueSlider(266, 768);

void typeIsoValue(const Geometry& g, const char* value)
{
    click(g, kIsoValueBox);
    xdotool({"keydown", "ctrl"});
    pause(0.2);
    click(g, kIsoValueSlider);
    xdotool({"keyup", "ctrl"});
    pause(0.5);
    chord({"ctrl"}, "a");
    xdotool({"type", "--delay", "120", value});
    pause(0.5);
    xdotool({"key", "Return"});
    pause(2);
}

using UndoProgram = DrivenProgramTest;

} // namespace

TEST_F(UndoProgram, InspectorEditsAndTurnsAreUndoneToTheOpeningViewAndRedoneToTheSavedDocument)
{
    const fs::path scratch = scratchDirectory("undo-program");
    const fs::path before = scratch / "before.jqvn", after = scratch / "after.jqvn";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    Extent opening, undone;
    int viewChanged = -1, viewArea = 0, tabAfterUndo = -1, tabUndone = -1, tabAfterRedo = -1;
    bool driven = false;
    DrivenRunOptions options;
    options.timeoutSeconds = 240;
    options.afterClose = answerYesToExitQuestion;   // only should a fault leave changes unsaved
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, 12, [&](const Geometry& g) {
        const QImage start = photographAtRest(scratch / "start.png");
        const Box view = viewImageArea(start);
        if (view.width() < 200)
            return;
        // The Ca sphere is the left one: a point well inside it on the view's middle row.
        const int middle = (view.top + view.bottom) / 2;
        int left = view.left;
        while (left < view.right && isViewBackground(start.pixel(left, middle)))
            ++left;
        const QPoint ca(left + 120, middle);
        opening = sphereExtent(start, view, ca);
        const QPoint inView(ca.x() - g.x, view.top + 60 - g.y);

        click(g, ca - QPoint(g.x, g.y));
        click(g, kGeneralHeader);
        click(g, kPropertiesHeader);
        click(g, kRadiusPlus);
        moveTo(g, inView);
        chord({}, "Left");
        click(g, kRadiusPlus);
        dragColour(g);
        moveTo(g, inView);
        chord({}, "Up");
        click(g, kRadiusMinus);
        saveFileAs(before, false);
        const QImage saved = photographAtRest(scratch / "saved.png");

        moveTo(g, inView);
        chord({"ctrl"}, "z");
        tabAfterUndo = differingPixels(saved, photographAtRest(scratch / "one-undo.png"), kFileTab.translated(g.x, g.y));
        moveTo(g, inView);
        for (int i = 1; i <= kSteps; ++i)   // one more than is left: undo at the start does nothing
            chord({"ctrl"}, "z");
        const QImage back = photographAtRest(scratch / "undone.png");
        undone = sphereExtent(back, view, ca);
        tabUndone = differingPixels(saved, back, kFileTab.translated(g.x, g.y));
        const QRect area(view.left, view.top, view.width(), view.height());
        viewArea = area.width() * area.height();
        viewChanged = differingPixels(start, back, area);

        moveTo(g, inView);
        for (int i = 0; i < kSteps + 1; ++i)
            chord({"ctrl", "shift"}, "z");
        tabAfterRedo = differingPixels(saved, photographAtRest(scratch / "redone.png"), kFileTab.translated(g.x, g.y));
        saveFileAs(after, false);
        driven = true;
    }, found, options);
    ASSERT_TRUE(found) << result.err;
    ASSERT_TRUE(driven) << "no view image on the first screenshot";
    expectCleanRun(result);

    // Undone to the opening state: the view as it opened, its sphere round (it was drawn as an
    // upright ellipse of about 1.35 : 1 when the camera came back with its recorded aspect).
    EXPECT_GT(opening.height, 200);
    EXPECT_NEAR(opening.width, opening.height, opening.height / 33) << "the opening view";
    EXPECT_NEAR(undone.width, undone.height, undone.height / 33) << "undone to the opening state";
    EXPECT_NEAR(undone.height, opening.height, 3);
    EXPECT_LT(viewChanged, viewArea / 50) << "the undone view differs from the opening one";

    // The file holds the saved state: an undo is an unsaved change, redoing back to it is none.
    EXPECT_GT(tabAfterUndo, 0) << "the tab shows no unsaved mark after an undo past the save";
    EXPECT_GT(tabUndone, 0) << "the tab shows no unsaved mark once undone to the opening state";
    EXPECT_EQ(tabAfterRedo, 0) << "the tab differs once every step was redone to the saved state";

    // Redo brought back every edit exactly: the document saved again is the first one.
    const nlohmann::json first = documentBody(before), second = documentBody(after);
    ASSERT_TRUE(first.is_object()) << before;
    ASSERT_TRUE(second.is_object()) << after;
    EXPECT_TRUE(first == second) << nlohmann::json::diff(first, second).dump(1);
}

TEST_F(UndoProgram, AnUndoneAndRedoneIsoValueRedrawsTheSurface)
{
    const fs::path scratch = scratchDirectory("undo-surface");
    const std::string cube = std::string(QUORVIN_TEST_DATA_DIR) + "/cube/caffeine_density.cube";
    int changed = -1, undone = -1, redone = -1, area = 0;
    bool driven = false;
    DrivenRunOptions options;
    options.timeoutSeconds = 240;
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({cube}, 12, [&](const Geometry& g) {
        const QImage start = photographAtRest(scratch / "start.png");
        const Box view = viewImageArea(start);
        if (view.width() < 200)
            return;
        const QRect inView(view.left, view.top, view.width(), view.height());
        area = inView.width() * inView.height();
        click(g, kSurfacePoint);
        click(g, kGeneralHeader);
        click(g, kGridHeader);
        const QImage chosen = photographAtRest(scratch / "chosen.png");
        typeIsoValue(g, "0.125");
        const QImage edited = photographAtRest(scratch / "edited.png");
        changed = differingPixels(chosen, edited, inView);
        moveTo(g, QPoint(inView.center().x() - g.x, view.top + 40 - g.y));
        for (int i = 0; i < 4; ++i)   // the iso-value's steps and the selection, and one more
            chord({"ctrl"}, "z");
        undone = differingPixels(start, photographAtRest(scratch / "undone.png"), inView);
        moveTo(g, QPoint(inView.center().x() - g.x, view.top + 40 - g.y));
        for (int i = 0; i < 4; ++i)
            chord({"ctrl", "shift"}, "z");
        redone = differingPixels(edited, photographAtRest(scratch / "redone.png"), inView);
        driven = true;
    }, found, options);
    ASSERT_TRUE(found) << result.err;
    ASSERT_TRUE(driven) << "no view image on the first screenshot";
    expectCleanRun(result);
    // The surface at 0.125 is visibly another one; undone, the view is the opening one again
    // (it went on drawing the 0.125 surface), and redone, the edited one.
    EXPECT_GT(changed, area / 20) << "the typed iso-value did not change the surface";
    EXPECT_LT(undone, area / 100) << "undone, the view still differs from the opening one";
    EXPECT_LT(redone, area / 100) << "redone, the view differs from the edited one";
}
