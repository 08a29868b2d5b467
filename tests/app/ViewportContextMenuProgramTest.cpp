// The real program under its own test display with the software GPU: the mouse-tool strip shows
// while the mouse moves over the view and is gone 2.5 s after; a right-click on an atom opens the
// context menu of that atom, whose id reaches the menu only through the picking read-back (the
// log names the menu's target); and the bar below the view image opens its View popup.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

bool isAtomGreen(QRgb p) { return qGreen(p) > 80 && qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40; }

// The point nearest the image's centre well within one of fluorite's green atoms (green 4 px
// around it too).
bool atomPoint(const QImage& image, const Box& area, int& px, int& py)
{
    const int cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    long best = -1;
    for (int y = area.top + 4; y < area.bottom - 4; ++y)
        for (int x = area.left + 4; x < area.right - 4; ++x) {
            if (!isAtomGreen(image.pixel(x, y)) || !isAtomGreen(image.pixel(x - 4, y)) || !isAtomGreen(image.pixel(x + 4, y))
                || !isAtomGreen(image.pixel(x, y - 4)) || !isAtomGreen(image.pixel(x, y + 4)))
                continue;
            const long d = static_cast<long>(x - cx) * (x - cx) + static_cast<long>(y - cy) * (y - cy);
            if (best < 0 || d < best) {
                best = d;
                px = x;
                py = y;
            }
        }
    return best >= 0;
}

struct Session {
    bool atomFound = false;
    Box image;
    int atomX = 0, atomY = 0;
    fs::path before, active, faded, closed, viewPopup;
};

using ViewportContextMenuProgram = DrivenProgramTest;

} // namespace

TEST_F(ViewportContextMenuProgram, TheStripFadesARightClickOnAnAtomOpensThatAtomsMenuAndTheBarOpensItsPopup)
{
    const fs::path shots = scratchDirectory("viewport-menu");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    Session s;
    s.before = shots / "before.png";
    s.active = shots / "active.png";
    s.faded = shots / "faded.png";
    s.closed = shots / "closed.png";
    s.viewPopup = shots / "view-popup.png";
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry&) {
        const QImage before = photographAtRest(s.before);
        s.image = viewImageArea(before);
        if (s.image.width() < 100 || s.image.height() < 100)
            return;
        s.atomFound = atomPoint(before, s.image, s.atomX, s.atomY);
        if (s.atomFound) {
            // Over the atom: the tool strip appears with the movement and has gone 2.5 s
            // after it; its id is read back meanwhile, then the click.
            // The strip is photographed while it shows, then once its fade has ended.
            xdotool({"mousemove", QString::number(s.atomX), QString::number(s.atomY)});
            const QRect strip = toolStripBox(s.image);
            (void)waitUntil(10, [&] {
                photograph(s.active);
                return differingPixels(before, loadImage(s.active), strip) > 1000;
            });
            (void)photographUntil(s.faded, [&](const QImage& now) { return differingPixels(before, now, strip) == 0; }, 30);
            xdotool({"mousemove", QString::number(s.atomX + 1), QString::number(s.atomY)});
            (void)settle();   // the viewport publishes its hover
            xdotool({"click", "3"});
            if (waitForLog("Context menu of the", 1, 60))
                (void)settle();
        }
        // The View button, the bar's first, just below the image's left end: the first
        // click there closes the context menu, the second opens the popup.
        xdotool({"mousemove", QString::number(s.image.left + 20), QString::number(s.image.bottom + 18)});
        (void)settle();
        xdotool({"click", "1"});
        (void)photographSettled(s.closed);
        xdotool({"click", "1"});
        (void)photographSettled(s.viewPopup);
    }, found);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
    ASSERT_GT(s.image.width(), 100) << "no view image on the screen";

    ASSERT_TRUE(s.atomFound) << "no atom on the screen";
    const fs::path log = fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin" / "Logs" / "Quorvin.log";
    const std::string text = readFile(log);
    EXPECT_TRUE(std::regex_search(text, std::regex("Context menu of the atom [0-9]+")))
        << "the right-click on the atom at " << s.atomX << "," << s.atomY << " gave no atom menu:\n" << text;

    // The strip stands at the image's top left while the mouse moves and is gone after.
    const QImage before = loadImage(s.before), active = loadImage(s.active), faded = loadImage(s.faded);
    ASSERT_FALSE(before.isNull() || active.isNull() || faded.isNull());
    const QRect strip = toolStripBox(s.image);
    // It showed, so that a faded strip equal to the first picture means something.
    ASSERT_GT(differingPixels(before, active, strip), 1000) << "no tool strip after the movement";
    EXPECT_EQ(differingPixels(before, faded, strip), 0) << "the tool strip stayed";

    // The View popup stands above its button, over the image's lower left.
    const QImage closed = loadImage(s.closed), popup = loadImage(s.viewPopup);
    ASSERT_FALSE(closed.isNull() || popup.isNull());
    EXPECT_GT(differingPixels(closed, popup, QRect(s.image.left, s.image.bottom - 300, 250, 300)), 2000)
        << "the bar's View button opened no popup";
}
