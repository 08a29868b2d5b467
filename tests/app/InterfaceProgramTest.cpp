// The real program's interface against the clock and the scale, on the test's own display with the
// software GPU: a pointer resting on a sidebar button gets the button's tooltip within about a
// second (the GUI's delays run on the clock, and the frame that shows the tooltip is asked for
// although no input comes); Build › Fill Unit Cell redraws the view with the new atoms although
// the pointer stays off it (their data reach the GPU after the frame of the fill); and the sidebar is 36 × the interface scale wide: 54 pixels for a
// stored scale of 1.5, and 63 in the frames after Window › UI Scaling… › 175%, with the fonts
// built again at the larger size (no restart).
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using app_test::Geometry;
using app_test::pause;
using app_test::xdotool;

namespace {

// Where things are in the window, as the program lays them out with its own fonts: the sidebar
// starts under the 40 pixels of the menu bar at scale 1 (4 pixels of space, then one 36-pixel
// button after the other, 4 apart), and the Build menu with its "Fill Unit Cell" item lie at
// these points; at scale 1.5 the Window menu, its "UI Scaling…" item and that submenu's "175%"
// item lie at the points after them.
constexpr int kMenuBarHeight = 40;
constexpr QPoint kBuildMenu(279, 20);
constexpr QPoint kFillUnitCell(300, 252);
constexpr QPoint kWindowMenu(768, 24);
constexpr QPoint kScalingItem(790, 489);
constexpr QPoint kScalingSubmenu(1033, 489);
constexpr QPoint kScale175(1033, 656);

void moveTo(int x, int y) { xdotool({"mousemove", QString::number(x), QString::number(y)}); }

void moveTo(const Geometry& g, QPoint p) { moveTo(g.x + p.x(), g.y + p.y()); }

// The sidebar's width on the screenshot: the run of its background colour from the window's left
// edge along a row below its buttons.
int sidebarWidth(const QImage& image, const Geometry& g)
{
    const int y = g.y + g.height * 3 / 5;
    const QRgb background = image.pixel(g.x + 1, y);
    int x = g.x + 1;
    while (x < image.width() && image.pixel(x, y) == background)
        ++x;
    return x - g.x;
}

// The menu bar's height: where the sidebar's background starts below the window's top edge. It
// follows the size the fonts were built at.
int menuBarHeight(const QImage& image, const Geometry& g)
{
    const QRgb background = image.pixel(g.x + 1, g.y + g.height * 3 / 5);
    int y = g.y;
    while (y < image.height() && image.pixel(g.x + 1, y) != background)
        ++y;
    return y - g.y;
}

fs::path settingsPath()
{
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin" / "Config" / "Quorvin.ini";
}

class InterfaceProgram : public app_test::DrivenProgramTest {
protected:
    std::string fluorite() const
    {
        return std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    }
};

} // namespace

TEST_F(InterfaceProgram, ARestingPointerGetsItsTooltipAndAFillRedrawsTheView)
{
    const fs::path shots = app_test::scratchDirectory("tooltip");
    const fs::path before = shots / "before.png", after = shots / "after.png", filled = shots / "filled.png";
    QRect beside;
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({fluorite()}, [&](const Geometry& g) {
        // The pointer first rests on the sidebar's empty middle, where nothing has a tooltip.
        moveTo(g.x + 18, g.y + g.height / 2);
        const QImage start = app_test::photographSettled(before);
        // Then on the Open button (the second from the top), and stays there.
        const int x = g.x + 18, y = g.y + kMenuBarHeight + 4 + 36 + 4 + 18;
        moveTo(x, y);
        beside = QRect(g.x + 40, y - 10, 220, 70);
        (void)app_test::photographUntil(after, [&](const QImage& now) {
            return app_test::differingPixels(start, now, beside) > 300;
        }, 30);
        // The fill, chosen with the pointer, which then rests on the sidebar again.
        app_test::clickInWindow(g, kBuildMenu);
        (void)app_test::settle();
        app_test::clickInWindow(g, kFillUnitCell);
        pause(0.5);
        moveTo(g.x + 18, g.y + g.height / 2);
        (void)app_test::photographSettled(filled);
        // Undone, the fill leaves nothing unsaved: the window closes without asking.
        xdotool({"keydown", "ctrl", "key", "z", "keyup", "ctrl"});
        (void)app_test::settle();
    }, found);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";
    const QImage a = app_test::loadImage(before), b = app_test::loadImage(after), c = app_test::loadImage(filled);
    ASSERT_FALSE(a.isNull() || b.isNull() || c.isNull());
    EXPECT_GT(app_test::differingPixels(a, b, beside), 300) << "no tooltip beside the pointer after a second";
    const app_test::Box view = app_test::viewImageArea(a);
    ASSERT_GT(view.width(), 100) << "no view image";
    const QRect area(view.left, view.top, view.width(), view.height());
    EXPECT_GT(app_test::differingPixels(a, c, area), 5000) << "the view kept its picture of the unfilled cell";
}

TEST_F(InterfaceProgram, TheSidebarFollowsTheInterfaceScale)
{
    app_test::writeFile(settingsPath(), "[Quorvin]\nUIScale=1.5\n");
    const fs::path shots = app_test::scratchDirectory("scale");
    const fs::path scaled = shots / "scaled.png", reset = shots / "rescaled.png";
    Geometry window;
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({fluorite()}, [&](const Geometry& g) {
        window = g;
        moveTo(g.x + g.width / 2, g.y + g.height / 2);
        (void)app_test::photographSettled(scaled);
        // Window › UI Scaling… › 175%, through the menus of the 1.5 scale; the pointer goes
        // along the item into the submenu, then down to its item.
        app_test::clickInWindow(g, kWindowMenu);
        (void)app_test::settle();
        moveTo(g, kScalingItem);
        (void)app_test::settle();
        moveTo(g, kScalingSubmenu);
        (void)app_test::settle();
        app_test::clickInWindow(g, kScale175);
        (void)app_test::settle();
        moveTo(g.x + g.width / 2, g.y + g.height - 100);
        (void)app_test::photographSettled(reset);
    }, found);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";
    const QImage a = app_test::loadImage(scaled), b = app_test::loadImage(reset);
    ASSERT_FALSE(a.isNull() || b.isNull());
    EXPECT_EQ(sidebarWidth(a, window), 54);
    EXPECT_EQ(sidebarWidth(b, window), 63) << "36 × 1.75";
    EXPECT_GT(menuBarHeight(b, window), menuBarHeight(a, window)) << "the fonts were not built again";
}

// A structure's tab colour tints the tab of its viewport: a document whose structure carries a
// red tab colour shows its viewport's selected tab in that very colour.
TEST_F(InterfaceProgram, AStructuresTabColourTintsItsViewportTab)
{
    const fs::path shots = app_test::scratchDirectory("tint");
    nlohmann::json document;
    std::ifstream(std::string(QUORVIN_TEST_DATA_DIR) + "/document/nacl-fragment.jqvn") >> document;
    ASSERT_TRUE(document.contains("structures"));
    for (nlohmann::json& structure : document["structures"])
        structure["scene"]["color"] = nlohmann::json::array({230, 20, 20});
    const fs::path file = shots / "tinted.jqvn", shot = shots / "tinted.png";
    app_test::writeFile(file, document.dump());
    Geometry window;
    bool found = false;
    const app_test::ChildResult result = app_test::runDrivenProgram({file.string()}, [&](const Geometry& g) {
        window = g;
        moveTo(g.x + 18, g.y + g.height / 2);
        (void)app_test::photographSettled(shot);
    }, found);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";
    const QImage image = app_test::loadImage(shot);
    ASSERT_FALSE(image.isNull());
    // The selected tab takes the tint itself; nothing else of the window is that red.
    int tinted = 0;
    for (int y = window.y; y < window.y + window.height / 3 && y < image.height(); ++y)
        for (int x = window.x; x < window.x + window.width && x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            tinted += std::abs(qRed(p) - 230) <= 6 && std::abs(qGreen(p) - 20) <= 6 && std::abs(qBlue(p) - 20) <= 6;
        }
    EXPECT_GT(tinted, 300) << "the viewport's tab is not drawn in the structure's tab colour";
}
