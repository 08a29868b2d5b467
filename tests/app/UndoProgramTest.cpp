// The real program under a display of its own, driven as a user: on CaF2_fluorite.cif the Ca atom
// is picked in the view and edited through the Inspector's rows (Radius "+" and "-", a colour
// dragged along the picker's hue bar) with turns of the view in between, and the document saved.
// Then every step is undone: the tab is marked changed again, and the view is the opening one,
// its sphere as wide as it is tall. Then every step is redone: the tab is unmarked (the saved
// state), and the document saved again equals the first. On the density cube example an
// iso-value typed into the Inspector is undone and redone, and the surface drawn follows.
// An Inspector edit is a change of the document: File › Close File and the exit ask about it,
// and after a save they do not. On paracetamol the structure and then the atom N3 are renamed in
// the Inspector's Name rows: each rename is one undo step, and every list that shows the names
// (the Inspector's, the Atoms list, the BVS window's atom and bond rows) follows the rename, its
// undo and its redo. After a turn of the view with an arrow key, the rename's undo leaves the
// turn a change of the document (the tab marked, the exit asking) and redo brings the name back.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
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
void press(const Geometry& g, QPoint p)
{
    moveTo(g, p);
    pause(0.4);
    moveTo(g, p + QPoint(1, 0));
    pause(0.4);
    xdotool({"mousedown", "1"});
    pause(0.25);
    xdotool({"mouseup", "1"});
}

// A press, then the frames it asked for. Not for a press into a text field, whose caret keeps
// asking for frames: the keys typed there are handled in order after it all the same.
void click(const Geometry& g, QPoint p)
{
    press(g, p);
    (void)settle();
}

// Keys held as a person holds them: the modifiers first, let go last.
void keys(std::initializer_list<const char*> modifiers, const char* key)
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
}

// The keys, then the frames they asked for.
void chord(std::initializer_list<const char*> modifiers, const char* key)
{
    keys(modifiers, key);
    (void)settle();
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
    (void)settle();
    xdotool({"key", "Escape"});
    (void)settle();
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
    press(g, kIsoValueSlider);
    xdotool({"keyup", "ctrl"});
    pause(0.5);
    keys({"ctrl"}, "a");
    xdotool({"type", "--delay", "120", value});
    pause(0.5);
    xdotool({"key", "Return"});
    (void)settle();
}

using UndoProgram = DrivenProgramTest;

// Photographs the display, the pointer at rest, until `done` holds for the picture (and two
// pictures in a row agree: a name typed key by key shows in steps).
QImage photographAtRestUntil(const fs::path& file, const std::function<bool(const QImage&)>& done)
{
    xdotool({"mousemove", "5", "5"});
    return photographUntil(file, done);
}

bool waitForFile(const fs::path& file) { return waitUntil(60, [&] { return fileWritten(file); }); }

// The rename runs: long drives of typed names, and a renamed document left to the exit question.
DrivenRunOptions renameRunOptions()
{
    DrivenRunOptions options;
    options.timeoutSeconds = 300;
    options.afterClose = answerYesToExitQuestion;
    return options;
}

// The programs of these tests on a screen that holds the whole window, with the windows docked at
// its right (the Atoms list, the BVS window).
class InspectorEditProgram : public DrivenProgramTest {
protected:
    InspectorEditProgram() { screen_ = "1920x1080x24"; }
};

constexpr QPoint kFileMenu(23, 20);
constexpr QPoint kCloseFile(40, 268);
constexpr QPoint kExit(40, 300);
// The Name row of the structure tab, and of the atom tab with its General section open.
constexpr QPoint kStructureName(235, 564);
constexpr QPoint kAtomName(235, 662);
// What shows a name: the view's tab (the structure), the Inspector's list, the Atoms list's fourth
// row (N3 of paracetamol), the BVS window's atom and its bond rows.
constexpr QRect kViewTab(396, 77, 120, 20);
constexpr QRect kInspectorList(44, 511, 320, 22);
constexpr QRect kAtomsListRow(1247, 308, 50, 16);
constexpr QRect kBvsAtom(1247, 612, 340, 20);
constexpr QRect kBvsBonds(1247, 731, 105, 71);

// A point inside the Ca sphere (the left one) of CaF2's opening view.
QPoint leftSphere(const QImage& start, const Box& view)
{
    const int middle = (view.top + view.bottom) / 2;
    int left = view.left;
    while (left < view.right && isViewBackground(start.pixel(left, middle)))
        ++left;
    return QPoint(left + 120, middle);
}

// The median of the blue pixels of the view: inside paracetamol's one nitrogen atom (the blue
// arrow of the axes is far smaller).
QPoint bluePixels(const QImage& image, const Box& view)
{
    std::vector<int> xs, ys;
    for (int y = view.top; y <= view.bottom; ++y)
        for (int x = view.left; x <= view.right; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qBlue(p) > 160 && qRed(p) < 90 && qGreen(p) < 120) {
                xs.push_back(x);
                ys.push_back(y);
            }
        }
    if (xs.size() < 50)
        return QPoint(-1, -1);
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    return QPoint(xs[xs.size() / 2], ys[ys.size() / 2]);
}

// On CaF2's opening view: Ca picked, then its Radius "+" pressed below the folded General and
// Properties sections; `edited` once the file tab shows the unsaved mark. False without a view.
bool editCalciumRadius(const Geometry& g, const fs::path& file, int presses, QImage& start, QImage& edited)
{
    start = photographAtRest(file);
    const Box view = viewImageArea(start);
    if (view.width() < 200)
        return false;
    click(g, leftSphere(start, view) - QPoint(g.x, g.y));
    click(g, kGeneralHeader);
    click(g, kPropertiesHeader);
    for (int i = 0; i < presses; ++i)
        click(g, kRadiusPlus);
    fs::path shot = file;
    shot.replace_filename(file.stem().string() + "-edited.png");
    edited = photographAtRestUntil(shot, [&](const QImage& now) {
        return differingPixels(start, now, kFileTab.translated(g.x, g.y)) > 0;
    });
    return true;
}

void typeName(const Geometry& g, QPoint field, const char* name)
{
    press(g, field);
    keys({"ctrl"}, "a");
    xdotool({"type", "--delay", "120", name});
    pause(0.5);
    xdotool({"key", "Return"});
    (void)settle();
}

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
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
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
    const ChildResult result = runDrivenProgram({cube}, [&](const Geometry& g) {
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

TEST_F(InspectorEditProgram, AnInspectorEditMakesCloseFileAndTheExitAskAndASaveMakesThemGoOn)
{
    const fs::path scratch = scratchDirectory("inspector-edit-close");
    const fs::path saved = scratch / "fluorite.qvn";
    const std::string file = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    int tabAfterEdit = -1;
    double closeDimmed = -1.0;
    bool closedAfterSave = false, driven = false;
    DrivenRunOptions options;
    options.timeoutSeconds = 300;   // a question nobody answers keeps the program until then
    bool found = false;
    ChildResult result = runDrivenProgram({file}, [&](const Geometry& g) {
        QImage start, edited;
        if (!editCalciumRadius(g, scratch / "start.png", 2, start, edited))   // 0.46 to 0.48 Å
            return;
        tabAfterEdit = differingPixels(start, edited, kFileTab.translated(g.x, g.y));

        // File › Close File asks; Escape is its Cancel.
        click(g, kFileMenu);
        click(g, kCloseFile);
        const QImage asked = photographAtRestUntil(scratch / "close-asked.png",
                                             [&](const QImage& now) { return changedShareOfMiddleRow(edited, now, g) > 0.6; });
        closeDimmed = changedShareOfMiddleRow(edited, asked, g);
        chord({}, "Escape");
        (void)photographAtRestUntil(scratch / "close-cancelled.png",
                              [&](const QImage& now) { return changedShareOfMiddleRow(edited, now, g) < 0.1; });

        // Saved, the document closes at once, without a question.
        saveFileAs(saved, false);
        if (!waitForFile(saved))
            return;
        click(g, kFileMenu);
        click(g, kCloseFile);
        const QImage closed = photographAtRestUntil(scratch / "closed.png",
                                              [&](const QImage& now) { return viewImageArea(now).width() < 200; });
        closedAfterSave = viewImageArea(closed).width() < 200;
        driven = true;
    }, found, options);
    ASSERT_TRUE(found) << result.err;
    EXPECT_GT(tabAfterEdit, 0) << "the tab shows no unsaved mark after the Radius edit";
    EXPECT_GT(closeDimmed, 0.6) << "Close File dropped the edited document without a question";
    ASSERT_TRUE(driven) << "the drive did not reach the saved document";
    expectCleanRun(result);
    EXPECT_TRUE(closedAfterSave) << "Close File did not close the saved document";
    EXPECT_EQ(occurrences(readFile(programLogPath()), "Exit question shown"), 0u) << "nothing was left unsaved";

    // The saved document opened again and edited: File › Exit asks; with the question dismissed,
    // a save (Ctrl+S, into the same file) lets the next close go on without a question.
    const auto writtenBefore = fs::last_write_time(saved);
    std::size_t questionsBeforeSave = 0, questionsAtEnd = 0;
    bool reopenedDriven = false;
    result = runDrivenProgram({saved.string()}, [&](const Geometry& g) {
        QImage start, edited;
        if (!editCalciumRadius(g, scratch / "reopened.png", 1, start, edited))
            return;
        click(g, kFileMenu);
        click(g, kExit);
        if (!waitForLog("Exit question shown", 1, 60))
            return;
        (void)settle();   // input counts once the question has been drawn
        chord({}, "Escape");   // the question goes, the program stays
        if (!waitForLog("Exit question answered: Escape", 1, 60))
            return;
        questionsBeforeSave = occurrences(readFile(programLogPath()), "Exit question shown");
        moveTo(g, QPoint(800, 200));
        chord({"ctrl"}, "s");
        reopenedDriven = waitUntil(60, [&] { return fs::last_write_time(saved) != writtenBefore; });
    }, found, options);
    questionsAtEnd = occurrences(readFile(programLogPath()), "Exit question shown");
    ASSERT_TRUE(found) << result.err;
    ASSERT_TRUE(reopenedDriven) << "the reopened document was not asked about or not saved again";
    expectCleanRun(result);
    EXPECT_EQ(questionsBeforeSave, 1u);
    EXPECT_EQ(questionsAtEnd, 1u) << "the exit asked again after the save";
}

TEST_F(InspectorEditProgram, RenamesAreUndoStepsThatEveryListFollows)
{
    const fs::path scratch = scratchDirectory("inspector-rename");
    const fs::path saved = scratch / "renamed.jqvn";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/paracetamol.cif";
    struct Shots {
        QImage start, inspected, renamed, undone, undoneTwice, redone;
    } shot;
    Geometry window;
    bool driven = false;
    const DrivenRunOptions options = renameRunOptions();
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        window = g;
        const auto at = [&](const QRect& r) { return r.translated(g.x, g.y); };
        const auto same = [&](const QImage& a, const QImage& b, const QRect& r) { return differingPixels(a, b, at(r)) == 0; };
        shot.start = photographAtRest(scratch / "start.png");
        const Box view = viewImageArea(shot.start);
        const QPoint nitrogen = bluePixels(shot.start, view);
        if (view.width() < 200 || nitrogen.x() < 0)
            return;
        const QPoint inView(view.left + 40 - g.x, view.top + 40 - g.y);

        typeName(g, kStructureName, "acetaminophen");
        (void)photographAtRestUntil(scratch / "structure-renamed.png",
                              [&](const QImage& now) { return !same(shot.start, now, kViewTab); });
        click(g, nitrogen - QPoint(g.x, g.y));
        shot.inspected = photographAtRestUntil(
            scratch / "inspected.png",
            [&](const QImage& now) { return !same(shot.start, now, kBvsBonds) && !same(shot.start, now, kInspectorList); });
        typeName(g, kAtomName, "N9");
        shot.renamed = photographAtRestUntil(
            scratch / "renamed.png",
            [&](const QImage& now) { return !same(shot.inspected, now, kBvsBonds) && !same(shot.inspected, now, kAtomsListRow); });

        moveTo(g, inView);
        chord({"ctrl"}, "z");
        shot.undone = photographAtRestUntil(
            scratch / "undone.png", [&](const QImage& now) { return same(shot.inspected, now, kBvsBonds); });
        moveTo(g, inView);
        chord({"ctrl"}, "z");
        shot.undoneTwice = photographAtRestUntil(
            scratch / "undone-twice.png", [&](const QImage& now) { return same(shot.start, now, kViewTab); });
        moveTo(g, inView);
        chord({"ctrl", "shift"}, "z");
        moveTo(g, inView);
        chord({"ctrl", "shift"}, "z");
        shot.redone = photographAtRestUntil(
            scratch / "redone.png",
            [&](const QImage& now) { return same(shot.renamed, now, kBvsBonds) && same(shot.renamed, now, kViewTab); });
        saveFileAs(saved, false);
        driven = waitForFile(saved);
    }, found, options);
    ASSERT_TRUE(found) << result.err;
    ASSERT_TRUE(driven) << "the drive did not reach the saved document";
    expectCleanRun(result);

    const struct {
        const char* name;
        QRect area;
    } lists[] = {{"the Inspector's list", kInspectorList}, {"the Atoms list", kAtomsListRow},
                 {"the BVS window's atom", kBvsAtom}, {"the BVS window's bonds", kBvsBonds}};
    const auto at = [&](const QRect& r) { return r.translated(window.x, window.y); };
    for (const auto& list : lists) {
        const QRect area = at(list.area);
        EXPECT_GT(differingPixels(shot.inspected, shot.renamed, area), 0) << list.name << " kept the old name";
        EXPECT_EQ(differingPixels(shot.inspected, shot.undone, area), 0) << list.name << " after the undo";
        EXPECT_EQ(differingPixels(shot.renamed, shot.redone, area), 0) << list.name << " after the redo";
    }
    // The first undo takes back the atom's name alone; the second the structure's.
    EXPECT_GT(differingPixels(shot.start, shot.renamed, at(kViewTab)), 0) << "the structure was not renamed";
    EXPECT_EQ(differingPixels(shot.renamed, shot.undone, at(kViewTab)), 0) << "the first undo took the structure's name too";
    EXPECT_EQ(differingPixels(shot.start, shot.undoneTwice, at(kViewTab)), 0) << "the second undo kept the structure's name";
    EXPECT_EQ(differingPixels(shot.start, shot.undoneTwice, at(kFileTab)), 0) << "undone to the opening state, still unsaved";
    EXPECT_EQ(differingPixels(shot.renamed, shot.redone, at(kViewTab)), 0) << "redo did not bring the structure's name back";

    // The document saved after the redo holds both names, and the bonds named after the atom.
    const std::string text = readFile(saved);
    EXPECT_NE(text.find("\"acetaminophen\""), std::string::npos);
    EXPECT_NE(text.find("\"N9\""), std::string::npos);
    for (const char* bond : {"\"N9\u2013H31\"", "\"C10\u2013N9\"", "\"C4\u2013N9\""})
        EXPECT_NE(text.find(bond), std::string::npos) << bond << ": the bond did not follow its atom";
}

// A turn of the view with the arrow key, then a rename in the Inspector: one Ctrl+Z takes the
// name back and leaves the turned view still a change of the document (its tab marked, the exit
// asking), and Ctrl+Shift+Z brings the name back.
TEST_F(InspectorEditProgram, AnUndoneRenameAfterATurnLeavesTheTurnUnsavedAndRedoBringsTheNameBack)
{
    const fs::path scratch = scratchDirectory("inspector-rename-after-turn");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/paracetamol.cif";
    QImage start, turned, renamed, undone, redone;
    QRect viewRect;
    bool driven = false, asked = false;
    Geometry window;
    const DrivenRunOptions options = renameRunOptions();
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        window = g;
        const auto at = [&](const QRect& r) { return r.translated(g.x, g.y); };
        start = photographAtRest(scratch / "start.png");
        const Box view = viewImageArea(start);
        if (view.width() < 200)
            return;
        const QPoint inView(view.left + 40 - g.x, view.top + 40 - g.y);
        viewRect = QRect(view.left, view.top, view.width(), view.height());
        click(g, inView);   // the view takes the keyboard
        (void)settle();
        xdotool({"keydown", "Right"});
        pause(2.0);
        xdotool({"keyup", "Right"});
        turned = photographAtRestUntil(scratch / "turned.png", [&](const QImage& now) {
            return differingPixels(start, now, at(kFileTab)) > 0 && differingPixels(start, now, viewRect) > 2000;
        });
        typeName(g, kStructureName, "renamed");
        renamed = photographAtRestUntil(scratch / "renamed.png",
                                        [&](const QImage& now) { return differingPixels(turned, now, at(kViewTab)) > 0; });
        click(g, inView);   // a click on the empty view first, as a user's
        chord({"ctrl"}, "z");
        undone = photographAtRestUntil(scratch / "undone.png",
                                       [&](const QImage& now) { return differingPixels(turned, now, at(kViewTab)) == 0; });
        moveTo(g, inView);
        chord({"ctrl", "shift"}, "z");
        redone = photographAtRestUntil(scratch / "redone.png",
                                       [&](const QImage& now) { return differingPixels(renamed, now, at(kViewTab)) == 0; });
        driven = true;
        click(g, kFileMenu);
        click(g, kExit);
        asked = waitForLog("Exit question shown", 1, 60);
    }, found, options);
    ASSERT_TRUE(found) << result.err;
    ASSERT_TRUE(driven) << "the drive did not reach the view";
    expectCleanRun(result);
    const auto at = [&](const QRect& r) { return r.translated(window.x, window.y); };
    ASSERT_GT(differingPixels(start, turned, at(kFileTab)), 0) << "the turn did not mark the tab";
    ASSERT_GT(differingPixels(turned, renamed, at(kViewTab)), 0) << "the structure was not renamed";
    EXPECT_EQ(differingPixels(turned, undone, at(kViewTab)), 0) << "the undo did not take the name back";
    EXPECT_GT(differingPixels(start, undone, viewRect), 2000) << "the undo took the turn too";
    EXPECT_EQ(differingPixels(turned, undone, at(kFileTab)), 0) << "the undo cleared the unsaved mark of the turn";
    EXPECT_EQ(differingPixels(renamed, redone, at(kViewTab)), 0) << "redo did not bring the name back";
    EXPECT_TRUE(asked) << "the exit did not ask about the turned, renamed structure";
}
