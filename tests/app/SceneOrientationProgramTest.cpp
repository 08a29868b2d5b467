// The real program under its own test display with the software GPU, on a cell with one marker atom
// along each of +x (O, red), +y (Cl, green) and +z (N, blue) and a hydrogen labelled "L" off the
// axes: a label made from the atom's context menu reads upright and left to right, and the
// reference-axes glyph's arrows point as the markers lie, in each of the six axis directions that
// V steps through; an on-screen label added from the background menu stands where it was asked
// for; the selection rectangle shows while it is dragged.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

struct Centroid {
    double x = 0, y = 0;
    long count = 0;
    void add(int px, int py) { x += px, y += py, ++count; }
    double cx() const { return count ? x / count : 0; }
    double cy() const { return count ? y / count : 0; }
};

// The marker colours, in the scene (lit atoms) and in the glyph (darker arrows).
int colourOf(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r > 90 && g < 70 && b < 70)
        return 0;
    if (g > 90 && r < 90 && b < 90)
        return 1;
    if (b > 90 && r < 90 && g < 130 && b > g + 40)
        return 2;
    return -1;
}

// The labels' black glyphs (unlit: no shading of the atoms beneath comes this dark).
bool isInk(QRgb p) { return qRed(p) < 50 && qGreen(p) < 50 && qBlue(p) < 50; }
bool isWhite(QRgb p) { return qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225; }

struct ViewShot {
    Centroid scene[3], glyph[3];
    QRect ink;                      // the label's black ink, outside the glyph's corner
    int quadrant[2][2] = {{0, 0}, {0, 0}};   // ink per [bottom][right] quarter of its box
};

// The glyph stands in the view's bottom-right corner; everything else is the scene.
QRect glyphCorner(const Box& view) { return QRect(view.right - 200, view.bottom - 200, 201, 201); }

ViewShot analyse(const QImage& image, const Box& view)
{
    ViewShot s;
    const QRect corner = glyphCorner(view);
    const QRect area(view.left, view.top, view.width(), view.height());
    // Each patch of one marker colour belongs to the glyph when it lies wholly in the corner, else
    // to the scene (an atom may reach into the corner).
    std::vector<int> colour(static_cast<std::size_t>(area.width()) * area.height(), -1);
    const auto at = [&](int x, int y) -> int& {
        return colour[static_cast<std::size_t>(y - area.top()) * area.width() + (x - area.left())];
    };
    std::vector<char> whiteMask(colour.size(), 0);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            at(x, y) = colourOf(p);
            if (at(x, y) < 0 && !corner.contains(x, y) && isWhite(p))
                whiteMask[static_cast<std::size_t>(y - area.top()) * area.width() + (x - area.left())] = 1;
        }
    // The hydrogen is the largest white patch: the coloured atoms' highlights are white too.
    Centroid white;
    for (std::size_t start = 0; start < whiteMask.size(); ++start) {
        if (whiteMask[start] != 1)
            continue;
        Centroid patch;
        std::vector<std::size_t> stack{start};
        whiteMask[start] = 2;
        while (!stack.empty()) {
            const std::size_t k = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(k % area.width()), y = static_cast<int>(k / area.width());
            patch.add(x + area.left(), y + area.top());
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                const int nx = x + d.x(), ny = y + d.y();
                if (nx < 0 || ny < 0 || nx >= area.width() || ny >= area.height())
                    continue;
                const std::size_t n = static_cast<std::size_t>(ny) * area.width() + nx;
                if (whiteMask[n] == 1) {
                    whiteMask[n] = 2;
                    stack.push_back(n);
                }
            }
        }
        if (patch.count > white.count)
            white = patch;
    }
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int c = at(x, y);
            if (c < 0)
                continue;
            std::vector<QPoint> patch, stack{QPoint(x, y)};
            at(x, y) = -2;
            bool inside = true;
            while (!stack.empty()) {
                const QPoint q = stack.back();
                stack.pop_back();
                patch.push_back(q);
                inside = inside && corner.contains(q);
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = q + d;
                    if (area.contains(n) && at(n.x(), n.y()) == c) {
                        at(n.x(), n.y()) = -2;
                        stack.push_back(n);
                    }
                }
            }
            for (const QPoint& q : patch)
                (inside ? s.glyph[c] : s.scene[c]).add(q.x(), q.y());
        }
    // The label stands on the hydrogen, the white atom.
    const QRect onAtom(static_cast<int>(white.cx()) - 45, static_cast<int>(white.cy()) - 45, 91, 91);
    if (white.count > 30)
        for (int y = onAtom.top(); y <= onAtom.bottom(); ++y)
            for (int x = onAtom.left(); x <= onAtom.right(); ++x)
                if (!corner.contains(x, y) && isInk(image.pixel(x, y)))
                    s.ink |= QRect(x, y, 1, 1);
    if (s.ink.isValid()) {
        const QPoint c = s.ink.center();
        for (int y = s.ink.top(); y <= s.ink.bottom(); ++y)
            for (int x = s.ink.left(); x <= s.ink.right(); ++x)
                if (x != c.x() && y != c.y() && isInk(image.pixel(x, y)))
                    ++s.quadrant[y > c.y() ? 1 : 0][x > c.x() ? 1 : 0];
    }
    return s;
}

// The top of a popup that covers the column x at row y, or -1: its background and separators are
// dark (the column is chosen clear of the items' texts).
int popupTop(const QImage& image, int x, int y)
{
    const auto dark = [&](int row) {
        const QRgb p = image.pixel(x, row);
        return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100;
    };
    if (!dark(y))
        return -1;
    while (y > 0 && dark(y - 1))
        --y;
    return y;
}

void clickAt(int x, int y, const char* button)
{
    xdotool({"mousemove", QString::number(x), QString::number(y)});
    pause(0.6);
    xdotool({"mousemove", QString::number(x + 1), QString::number(y)});
    pause(0.6);
    // Press and release in separate frames, as a user's click comes on the software GPU.
    xdotool({"mousedown", button});
    pause(0.3);
    xdotool({"mouseup", button});
    (void)settle();
}

struct Session {
    Box view;
    bool labelMade = false;
    std::vector<fs::path> views;
    fs::path start, labelled, onScreen, dragging;
    QPoint onScreenAt, dragFrom, dragTo;
};

using SceneOrientationProgram = DrivenProgramTest;

} // namespace

TEST_F(SceneOrientationProgram, LabelsReadUprightAndTheAxesGlyphPointsAsTheSceneInEveryAxisView)
{
    const fs::path shots = scratchDirectory("scene-orientation");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/orientation_markers_P1.cif";
    Session s;
    s.start = shots / "start.png";
    s.labelled = shots / "labelled.png";
    s.onScreen = shots / "on-screen-label.png";
    s.dragging = shots / "dragging.png";
    DrivenRunOptions options;
    options.timeoutSeconds = 240;
    // The labels are unsaved changes.
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry&) {
        const QImage start = photographAtRest(s.start);
        s.view = viewImageArea(start);
        if (s.view.width() < 200 || s.view.height() < 200)
            return;
        // The hydrogen: the whitest pixels of the scene.
        Centroid white;
        for (int y = s.view.top; y <= s.view.bottom; ++y)
            for (int x = s.view.left; x <= s.view.right; ++x) {
                const QRgb p = start.pixel(x, y);
                if (isWhite(p))
                    white.add(x, y);
            }
        if (white.count > 50) {
            const int hx = static_cast<int>(white.cx()), hy = static_cast<int>(white.cy());
            clickAt(hx, hy, "3");
            (void)photographSettled(shots / "atom-menu.png");
            // "Create Label" is the sixth row below the menu's top edge.
            const int top = popupTop(loadImage(shots / "atom-menu.png"), hx + 210, hy);
            if (top >= 0) {
                clickAt(hx + 40, top + 147, "1");
                s.labelMade = true;
            }
        }
        xdotool({"mousemove", "5", "5"});
        (void)photographSettled(s.labelled);
        // A click on empty space gives the view the keyboard; V then steps through the
        // six axis directions.
        clickAt(s.view.left + s.view.width() / 10, s.view.top + s.view.height() / 3, "1");
        for (int i = 0; i < 6; ++i) {
            // The view's keys act while the pointer is over it.
            xdotool({"mousemove", QString::number(s.view.left + s.view.width() / 10),
                     QString::number(s.view.top + s.view.height() / 3)});
            pause(0.8);
            xdotool({"keydown", "v"});
            pause(0.3);
            xdotool({"keyup", "v"});
            (void)settle();
            xdotool({"mousemove", "6", "5"});
            s.views.push_back(shots / ("view-" + std::to_string(i) + ".png"));
            (void)photographSettled(s.views.back());   // the tool strip has faded
        }
        // An on-screen label from the background menu, a quarter in from the top left.
        s.onScreenAt = QPoint(s.view.left + s.view.width() / 5, s.view.top + s.view.height() / 4);
        clickAt(s.onScreenAt.x(), s.onScreenAt.y(), "3");
        (void)photographSettled(shots / "background-menu.png");
        const int top = popupTop(loadImage(shots / "background-menu.png"), s.onScreenAt.x() + 170, s.onScreenAt.y() + 5);
        if (top >= 0)
            clickAt(s.onScreenAt.x() + 60, top + 91, "1");   // "Add On-Screen Label…", the fourth row
        xdotool({"mousemove", "5", "5"});
        (void)photographSettled(s.onScreen);
        // A right-button rectangle, photographed before the release.
        s.dragFrom = QPoint(s.view.left + s.view.width() / 2, s.view.top + s.view.height() / 2);
        s.dragTo = s.dragFrom + QPoint(160, 90);
        xdotool({"mousemove", QString::number(s.dragFrom.x()), QString::number(s.dragFrom.y())});
        pause(1);
        xdotool({"mousedown", "3"});
        pause(0.3);
        for (int k = 1; k <= 10; ++k) {
            const QPoint p = s.dragFrom + (s.dragTo - s.dragFrom) * k / 10;
            xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())});
            pause(0.1);
        }
        (void)photographSettled(s.dragging);
        xdotool({"mouseup", "3"});
        (void)settle();
    }, found, options);
    ASSERT_FALSE(result.timedOut) << result.err;
    ASSERT_GT(s.view.width(), 200) << "no view image on the screen";
    ASSERT_TRUE(s.labelMade) << "no hydrogen atom or no context menu on the screen";
    ASSERT_EQ(s.views.size(), 6u);

    for (std::size_t i = 0; i < s.views.size(); ++i) {
        const QImage image = loadImage(s.views[i]);
        ASSERT_FALSE(image.isNull());
        const ViewShot v = analyse(image, s.view);
        const std::string where = s.views[i].string();
        // The label "L" leaves its top-right quarter empty: turned by 180° the empty one is the
        // bottom-left, mirrored the top-left or the bottom-right.
        ASSERT_TRUE(v.ink.width() > 6 && v.ink.height() > 6) << "no label in " << where;
        const int topRight = v.quadrant[0][1];
        const int others = std::min({v.quadrant[0][0], v.quadrant[1][0], v.quadrant[1][1]});
        EXPECT_LT(topRight * 5, others * 3) << "the label does not read upright in " << where << " (quarters "
                                            << v.quadrant[0][0] << " " << topRight << " / " << v.quadrant[1][0] << " "
                                            << v.quadrant[1][1] << ")";
        // The two arrows that lie across the view (the longest two) and the two markers of the
        // same axes: the arrows' centroids lie the same way round as the markers'.
        int a = 0, b = 1, along = 2;
        for (int k = 0; k < 3; ++k)
            if (v.glyph[k].count < v.glyph[along].count)
                along = k;
        a = (along + 1) % 3;
        b = (along + 2) % 3;
        ASSERT_GT(v.glyph[a].count, 100) << "arrow " << a << " missing in " << where;
        ASSERT_GT(v.glyph[b].count, 100) << "arrow " << b << " missing in " << where;
        ASSERT_GT(v.scene[a].count, 200) << "marker " << a << " missing in " << where;
        ASSERT_GT(v.scene[b].count, 200) << "marker " << b << " missing in " << where;
        const double gx = v.glyph[a].cx() - v.glyph[b].cx(), gy = v.glyph[a].cy() - v.glyph[b].cy();
        const double sx = v.scene[a].cx() - v.scene[b].cx(), sy = v.scene[a].cy() - v.scene[b].cy();
        const double cosine = (gx * sx + gy * sy) / (std::hypot(gx, gy) * std::hypot(sx, sy));
        EXPECT_GT(cosine, 0.9) << "the glyph's arrows " << a << " and " << b << " disagree with the markers in "
                               << where;
    }

    // The on-screen label: its ink is centred where the menu was opened.
    const QImage onScreen = loadImage(s.onScreen);
    ASSERT_FALSE(onScreen.isNull());
    QRect ink;
    const QRect near(s.onScreenAt - QPoint(120, 60), QSize(240, 120));
    for (int y = near.top(); y <= near.bottom(); ++y)
        for (int x = near.left(); x <= near.right(); ++x)
            if (isInk(onScreen.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    ASSERT_TRUE(ink.isValid()) << "no on-screen label near " << s.onScreenAt.x() << "," << s.onScreenAt.y();
    EXPECT_LT(std::abs(ink.center().y() - s.onScreenAt.y()), 20) << "the on-screen label stands off its point";
    EXPECT_LT(std::abs(ink.center().x() - s.onScreenAt.x()), 40) << "the on-screen label stands off its point";

    // The rectangle: its frame differs from the picture before the drag along its edges.
    const QImage before = loadImage(s.onScreen), dragging = loadImage(s.dragging);
    ASSERT_FALSE(dragging.isNull());
    const QRect inside(s.dragFrom + QPoint(10, 10), s.dragTo - QPoint(10, 10));
    EXPECT_GT(differingPixels(before, dragging, QRect(s.dragFrom.x(), s.dragFrom.y() - 2, 160, 5)), 100)
        << "no rectangle edge while dragging";
    EXPECT_GT(differingPixels(before, dragging, inside), inside.width() * inside.height() / 2)
        << "no rectangle fill while dragging";
}
