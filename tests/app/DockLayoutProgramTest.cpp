// The real program under a display of its own with the software GPU: the user drags the left
// column's splitter and pulls the Navigator's tab onto the Inspector's node with xdotool, quits,
// and at the next start the column keeps its new width and the Navigator sits beside the
// Inspector, read back from "UI.ini"; the right column keeps its width meanwhile. The Powder
// Pattern window, which opens floating, is docked by its title and opens in that node again after
// a restart. A scene view keeps its minimum width against the splitter, its bar text shortened.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "MenuTestSupport.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using app_test::pause;
using app_test::xdotool;

namespace {

// The splitters are drawn in one colour over their whole length, four pixels wide, between two
// windows whose edges differ from it.
constexpr int kSplitter = 4;

struct Splitter {
    int at = -1;            // first column (or row) of the splitter
    int from = 0, to = 0;   // its extent along the other axis
};

bool sameColumn(const QImage& image, int x, int y0, int y1, QRgb colour)
{
    for (int y = y0; y <= y1; ++y)
        if (image.pixel(x, y) != colour)
            return false;
    return true;
}

// Whether the pixels along the line differ from `colour` in at least half of its points (a
// window's edge beside a splitter, not the same background going on).
bool mostlyOther(const QImage& image, int x0, int y0, int dx, int dy, int count, QRgb colour)
{
    int other = 0;
    for (int i = 0; i < count; ++i)
        if (image.pixel(x0 + i * dx, y0 + i * dy) != colour)
            ++other;
    return other * 2 >= count;
}

// A vertical splitter with its first column in [x0, x1) that covers the rows [y0, y1]: four to
// six columns of one colour (the border of a window beside it may take the same shade).
std::optional<Splitter> verticalSplitter(const QImage& image, int x0, int x1, int y0, int y1)
{
    for (int x = std::max(1, x0); x < std::min(x1, image.width() - 8); ++x) {
        const QRgb c = image.pixel(x, y0);
        int run = 0;
        while (run < 7 && sameColumn(image, x + run, y0, y1, c))
            ++run;
        // The run is whole, and on one side at least a window's inside follows.
        if (run < kSplitter || run > kSplitter + 2 || sameColumn(image, x - 1, y0, y1, c)
            || !(mostlyOther(image, x - 1, y0, 0, 1, y1 - y0 + 1, c) || mostlyOther(image, x + run, y0, 0, 1, y1 - y0 + 1, c)))
            continue;
        Splitter s{x, y0, y1};
        while (s.from > 0 && image.pixel(x + 1, s.from - 1) == c && image.pixel(x + kSplitter - 1, s.from - 1) == c)
            --s.from;
        while (s.to + 1 < image.height() && image.pixel(x + 1, s.to + 1) == c && image.pixel(x + kSplitter - 1, s.to + 1) == c)
            ++s.to;
        return s;
    }
    return std::nullopt;
}

bool sameRow(const QImage& image, int y, int x0, int x1, QRgb colour)
{
    for (int x = x0; x <= x1; ++x)
        if (image.pixel(x, y) != colour)
            return false;
    return true;
}

// A horizontal splitter ending at column `right` (the left column's, ending at the vertical one),
// its first row in [y0, y1); `from` is its left end.
std::optional<Splitter> horizontalSplitterEndingAt(const QImage& image, int right, int y0, int y1)
{
    const int probe0 = right - 100, probe1 = right - 10;
    for (int y = std::max(1, y0); y < std::min(y1, image.height() - 8); ++y) {
        const QRgb c = image.pixel(probe0, y);
        int run = 0;
        while (run < 7 && sameRow(image, y + run, probe0, probe1, c))
            ++run;
        if (run < kSplitter || run > kSplitter + 2 || sameRow(image, y - 1, probe0, probe1, c)
            || !(mostlyOther(image, probe0, y - 1, 1, 0, probe1 - probe0 + 1, c)
                 || mostlyOther(image, probe0, y + run, 1, 0, probe1 - probe0 + 1, c)))
            continue;
        Splitter s{y, probe0, probe1};
        while (s.from > 0 && image.pixel(s.from - 1, y + 1) == c)
            --s.from;
        return s;
    }
    return std::nullopt;
}

// The interface's tabs are blue; the dark theme's windows are grey.
bool isTab(QRgb p) { return qBlue(p) > 90 && qBlue(p) > qRed(p) + 40; }

// The tabs along a strip: runs of tab colour on the row four pixels below the strip's top (above
// the labels), between the columns x0 and x1. Answers the runs' first columns.
std::vector<int> tabsOnRow(const QImage& image, int y, int x0, int x1)
{
    std::vector<int> starts;
    int last = -10;
    for (int x = x0; x < x1; ++x) {
        if (!isTab(image.pixel(x, y)))
            continue;
        if (x - last > 2)
            starts.push_back(x);
        last = x;
    }
    return starts;
}

// What one photograph says about the left column.
struct Column {
    bool found = false;
    int left = 0, splitter = 0, top = 0, bottom = 0, middle = 0;   // middle: the horizontal splitter
    std::vector<int> upperTabs, lowerTabs;
};

Column readColumn(const QImage& image)
{
    Column c;
    if (image.isNull())
        return c;
    const int h = image.height();
    const auto v = verticalSplitter(image, 60, image.width() / 2, h * 35 / 100, h * 65 / 100);
    if (!v)
        return c;
    if (v->at < 110)
        return c;
    const auto m = horizontalSplitterEndingAt(image, v->at, v->from + 60, v->to - 60);
    if (!m)
        return c;
    c.found = true;
    c.splitter = v->at;
    c.top = v->from;
    c.bottom = v->to;
    c.middle = m->at;
    c.left = m->from;
    c.upperTabs = tabsOnRow(image, c.top + 4, c.left, c.splitter);
    c.lowerTabs = tabsOnRow(image, c.middle + kSplitter + 4, c.left, c.splitter);
    return c;
}

// The right column's vertical splitter: the first one right of the screen's middle; -1 when
// none is found.
int rightSplitter(const QImage& image)
{
    if (image.isNull())
        return -1;
    const int h = image.height();
    const auto v = verticalSplitter(image, image.width() / 2, image.width(), h * 35 / 100, h * 65 / 100);
    return v ? v->at : -1;
}

void moveTo(int x, int y) { xdotool({"mousemove", QString::number(x), QString::number(y)}); }

// Presses the left button, moves to the end in steps (each a frame on lavapipe) and releases.
void drag(int x0, int y0, int x1, int y1, double stepSeconds = 0.15)
{
    moveTo(x0, y0);
    pause(1.0);
    xdotool({"mousedown", "1"});
    pause(0.5);
    for (int i = 1; i <= 12; ++i) {
        moveTo(x0 + (x1 - x0) * i / 12, y0 + (y1 - y0) * i / 12);
        pause(stepSeconds);
    }
    pause(0.5);
    xdotool({"mouseup", "1"});
    (void)app_test::settle();
}

// A photograph once the pointer has rested away from the dock space's splitters and tabs.
QImage shoot(const fs::path& file)
{
    moveTo(5, 1000);
    return app_test::photographSettled(file);
}

app_test::ChildResult runDriven(const std::function<void()>& drive, const std::string& file = {})
{
    std::vector<std::string> args;
    if (!file.empty())
        args.push_back(file);
    bool found = false;
    return app_test::runDrivenProgram(args, [&](const app_test::Geometry&) { drive(); }, found);
}

void click(int x, int y)
{
    moveTo(x, y);
    pause(0.5);
    xdotool({"click", "1"});
}

// "Powder Pattern…", the fifth item of the Properties menu, the seventh title of the menu bar.
bool openPowderPattern(const fs::path& shots)
{
    std::vector<app_test::Span> titles, lines;
    moveTo(5, 1000);
    (void)app_test::photographUntil(shots / "bar.png", [&](const QImage& bar) {
        titles = app_test::menuTitles(bar);
        return titles.size() >= 7;
    }, 60);
    if (titles.size() < 7)
        return false;
    click(titles[6].middle(), 20);
    (void)app_test::photographUntil(shots / "menu.png", [&](const QImage& menu) {
        lines = app_test::menuLines(menu, titles[6].first);
        return lines.size() >= 5;
    }, 60);
    if (lines.size() < 5)
        return false;
    click(titles[6].first + 40, lines[4].middle());
    (void)app_test::settle();
    return true;
}

// The top row of a floating window's title bar: the first of ten rows below the menu bar that
// each hold one run of the focused title's blue over half the screen's width (a tab bar's
// underline is one row). -1 when there is none.
int floatingTitleRow(const QImage& image)
{
    if (image.isNull())
        return -1;
    const auto wide = [&](int y) {
        for (const app_test::Span& run : app_test::runs(0, image.width(), 3, [&](int x) { return isTab(image.pixel(x, y)); }))
            if (run.last - run.first > image.width() / 2)
                return true;
        return false;
    };
    for (int y = 45; y + 10 < image.height(); ++y) {
        bool all = true;
        for (int k = 0; k < 10 && all; ++k)
            all = wide(y + k);
        if (all)
            return y;
    }
    return -1;
}

} // namespace

using app_test::expectCleanRun;

// A display of its own, and no layout file: the program starts with the default layout.
class DockLayoutProgram : public app_test::DrivenProgramTest {
protected:
    void SetUp() override
    {
        DrivenProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // In the test's own user directory, known only once the base has made it.
        layoutFile = app_test::programLogPath().parent_path().parent_path() / "UI.ini";
        fs::remove(layoutFile);
    }

    fs::path layoutFile;
};

TEST_F(DockLayoutProgram, ADraggedSplitterAndTabSurviveARestart)
{
    const fs::path shots = app_test::scratchDirectory("dock-layout");

    Column before, widened, moved, restarted;
    int rightBefore = -1, rightWidened = -1;
    const app_test::ChildResult first = runDriven([&] {
        const QImage start = shoot(shots / "before.png");
        before = readColumn(start);
        rightBefore = rightSplitter(start);
        if (!before.found)
            return;
        // The splitter 150 pixels to the right.
        const int y = (before.top + before.middle) / 2;
        drag(before.splitter + 2, y, before.splitter + 152, y);
        const QImage wider = shoot(shots / "widened.png");
        widened = readColumn(wider);
        rightWidened = rightSplitter(wider);
        if (!widened.found || widened.upperTabs.empty())
            return;
        // The Navigator's tab, the upper node's first, onto the middle of the lower node: its
        // centre target joins the Inspector's tabs.
        drag(widened.upperTabs.front() + 20, widened.top + 12, (widened.left + widened.splitter) / 2,
             (widened.middle + widened.bottom) / 2);
        moved = readColumn(shoot(shots / "moved.png"));
    });
    expectCleanRun(first);
    ASSERT_TRUE(before.found) << "no splitters found on " << (shots / "before.png");
    EXPECT_EQ(before.upperTabs.size(), 2u) << "Navigator and Previews";
    EXPECT_EQ(before.lowerTabs.size(), 2u) << "Inspector and Metadata";
    ASSERT_TRUE(widened.found) << (shots / "widened.png");
    EXPECT_NEAR(widened.splitter - before.splitter, 150, 3) << "the splitter follows the pointer";
    ASSERT_GE(rightBefore, 0) << "no right column found on " << (shots / "before.png");
    EXPECT_EQ(rightWidened, rightBefore) << "the right column keeps its width: " << (shots / "widened.png");
    ASSERT_TRUE(moved.found) << (shots / "moved.png");
    EXPECT_EQ(moved.upperTabs.size(), 1u) << "the Navigator left the upper node";
    EXPECT_EQ(moved.lowerTabs.size(), 3u) << "the Navigator joined the Inspector";
    ASSERT_TRUE(fs::exists(layoutFile));
    EXPECT_NE(app_test::readFile(layoutFile).find("[QuorvinDock][Dockspace]"), std::string::npos);

    const app_test::ChildResult second = runDriven([&] { restarted = readColumn(shoot(shots / "restarted.png")); });
    expectCleanRun(second);
    ASSERT_TRUE(restarted.found) << (shots / "restarted.png");
    EXPECT_NEAR(restarted.splitter, moved.splitter, 1) << "the column keeps its width";
    EXPECT_EQ(restarted.upperTabs.size(), 1u);
    EXPECT_EQ(restarted.lowerTabs.size(), 3u) << "the Navigator is still beside the Inspector";
}

TEST_F(DockLayoutProgram, ThePowderPatternDocksByItsTitleAndOpensThereAgain)
{
    const fs::path shots = app_test::scratchDirectory("dock-powder");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/2104737_Si.cif";

    Column before, docked, reopened;
    bool opened = false, openedAgain = false;
    int title = -1, dockedTitle = -1, reopenedTitle = -1;
    const app_test::ChildResult first = runDriven(
        [&] {
            before = readColumn(shoot(shots / "before.png"));
            if (!before.found || !(opened = openPowderPattern(shots)))
                return;
            const QImage floating = shoot(shots / "floating.png");
            title = floatingTitleRow(floating);
            if (title < 0)
                return;
            // Its title onto the centre target of the Navigator's node.
            drag(floating.width() / 2, title + 8, (before.left + before.splitter) / 2, (before.top + before.middle) / 2);
            const QImage after = shoot(shots / "docked.png");
            docked = readColumn(after);
            dockedTitle = floatingTitleRow(after);
        },
        cif);
    expectCleanRun(first);
    ASSERT_TRUE(before.found) << (shots / "before.png");
    EXPECT_EQ(before.upperTabs.size(), 2u) << "Navigator and Previews";
    ASSERT_TRUE(opened) << "the Properties menu did not open: " << (shots / "menu.png");
    ASSERT_GE(title, 0) << "the window did not open floating: " << (shots / "floating.png");
    ASSERT_TRUE(docked.found) << (shots / "docked.png");
    EXPECT_EQ(docked.upperTabs.size(), 3u) << "the window joined the Navigator's node: " << (shots / "docked.png");
    EXPECT_EQ(dockedTitle, -1) << "no floating window left";
    ASSERT_TRUE(fs::exists(layoutFile));
    EXPECT_NE(app_test::readFile(layoutFile).find(",###PXRD\n"), std::string::npos);

    const app_test::ChildResult second = runDriven(
        [&] {
            if (!(openedAgain = openPowderPattern(shots)))
                return;
            const QImage after = shoot(shots / "reopened.png");
            reopened = readColumn(after);
            reopenedTitle = floatingTitleRow(after);
        },
        cif);
    expectCleanRun(second);
    ASSERT_TRUE(openedAgain) << (shots / "menu.png");
    ASSERT_TRUE(reopened.found) << (shots / "reopened.png");
    EXPECT_EQ(reopened.upperTabs.size(), 3u) << "opened in its node again: " << (shots / "reopened.png");
    EXPECT_EQ(reopenedTitle, -1) << "not floating";
}

// Paracetamol's view: the left column's splitter dragged far to the right stops where the view
// is 400 pixels wide, and the view bar's space group and cell text, too long for that width, is
// shortened with an ellipsis at the bar's right end instead of vanishing.
TEST_F(DockLayoutProgram, AViewStopsAtItsMinimumWidthAndShortensItsBarText)
{
    const fs::path shots = app_test::scratchDirectory("dock-minimum");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/paracetamol.cif";

    Column before;
    int rightBefore = -1, leftAfter = -1, rightAfter = -1;
    QImage last;
    const app_test::ChildResult run = runDriven(
        [&] {
            // The view's first frames are slow on the software GPU: the drag comes after them,
            // a frame per step.
            app_test::waitForLog("First image of", 1, 60);
            const QImage start = shoot(shots / "before.png");
            before = readColumn(start);
            rightBefore = rightSplitter(start);
            if (!before.found || rightBefore < 0)
                return;
            // Towards 300 pixels from the right column: past the view's minimum.
            const int y = (before.top + before.middle) / 2;
            drag(before.splitter + 2, y, rightBefore - 300, y, 0.4);
            last = shoot(shots / "narrow.png");
            // The left column's splitter, now right of the screen's middle, below the watermark's
            // text lines (the splitters are drawn translucent over it).
            const int h = last.height();
            if (const auto v = verticalSplitter(last, before.splitter + 10, rightBefore - 2, h / 2, h * 78 / 100))
                leftAfter = v->at;
            rightAfter = rightSplitter(last);
        },
        cif);
    expectCleanRun(run);
    ASSERT_TRUE(before.found) << (shots / "before.png");
    ASSERT_GE(rightBefore, 0) << (shots / "before.png");
    ASSERT_GT(leftAfter, before.splitter) << "the splitter did not move: " << (shots / "narrow.png");
    EXPECT_EQ(rightAfter, rightBefore) << "the right column keeps its width";
    const int viewWidth = rightAfter - (leftAfter + kSplitter);
    EXPECT_NEAR(viewWidth, 400, 1) << "the view stops at its minimum: " << (shots / "narrow.png");

    // The bar: the rows under the view's image. Its right half holds the shortened text, the
    // interface's light glyphs on the dark bar.
    const app_test::Box image = app_test::viewImageArea(last);
    ASSERT_GT(image.width(), 100) << (shots / "narrow.png");
    const QRect bar(leftAfter + kSplitter + viewWidth / 2, image.bottom + 2, viewWidth / 2 - 2, 36);
    last.copy(bar).save(QString::fromStdString((shots / "bar.png").string()));
    int glyphs = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); ++x)
            if (qGray(last.pixel(x, y)) > 150)
                ++glyphs;
    EXPECT_GT(glyphs, 150) << "the space group and cell text is shown: " << (shots / "bar.png");
}
