// The real program under a test display of its own with the software GPU, driven through the X
// server as a user drives it: an opened CIF lists its bond angles in the Bond Angles tab; hiding
// the bonds, undoing back to the opening state and redoing gives the hidden bonds back; Ctrl+S
// saves a document to its own file; "Fill Unit Cell" with "Adjust View" ticked refits the view;
// an image rendered to a PNG file with the window's default "Embed Structural Data" opens again
// as its document.
//
// The window opens at 1280 × 900 at the screen's corner, so the places clicked below are those
// of the default layout at that size (the menu bar's items, the right column's tabs).
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSettings>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using app_test::differingPixels;
using app_test::pause;
using app_test::xdotool;

namespace {

constexpr int kWidth = 1280, kHeight = 900;

void clickAt(int x, int y)
{
    xdotool({"mousemove", QString::number(x), QString::number(y)});
    pause(0.4);
    xdotool({"click", "1"});
}

// Ctrl with a key, as a person types it: the shortcut acts on the press of its key.
void ctrlKey(const char* key, bool shift = false)
{
    if (shift)
        xdotool({"keydown", "ctrl", "keydown", "shift", "key", key, "keyup", "shift", "keyup", "ctrl"});
    else
        xdotool({"keydown", "ctrl", "key", key, "keyup", "ctrl"});
}

// The pointer rests below the viewport, over nothing that reacts to it, for every photograph,
// taken once the frames of what was driven have ended.
void shootAtRest(const fs::path& file)
{
    xdotool({"mousemove", "641", "880"});
    pause(0.3);
    xdotool({"mousemove", "640", "880"});
    (void)app_test::photographSettled(file);
}

// Places of the default layout at 1280 × 900.
const QPoint kDisplayMenu(216, 20), kShowBondsItem(227, 492);
const QPoint kBuildMenu(278, 20), kFillUnitCellItem(294, 252);
const QPoint kBondAnglesTab(1179, 86);
// File › Export… › Render Image to File…, and in its window (centred on the main window) the
// file name's "…" button, the width field and "Render Image".
const QPoint kFileMenu(23, 20), kExportItem(40, 236), kRenderImageItem(250, 236);
const QPoint kChooseImageFile(894, 220), kRenderImageButton(707, 741);
const QPoint kImageWidthField(611, 260), kImageHeightField(611, 301);
const QRect kRightListRows(1000, 240, 255, 300);      // the list table's body
const QRect kRightCopyButton(1203, 178, 22, 22), kRightSettingsButton(1226, 178, 22, 22);
const QRect kViewport(320, 100, 660, 480);

// Pixel rows of the area that hold light text on the dark table.
int textRows(const QImage& image, const QRect& area)
{
    int rows = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int light = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > 170)
                ++light;
        rows += light >= 3 ? 1 : 0;
    }
    return rows;
}

int brightest(const QImage& image, const QRect& area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            most = std::max(most, qGray(image.pixel(x, y)));
    return most;
}

// The program on `file` under the test's own display, its window at 1280 × 900, driven by
// `drive` once the file is drawn, then asked to close. Answers whether the window was found.
bool runDriven(const std::string& file, const std::function<void()>& drive, app_test::ChildResult& result,
               bool hasAtoms = true)
{
    // The window opens at that size: the first fit of the view is made for it (a resize after
    // it would make an undo to the opening state fit again, to another picture).
    {
        QSettings file(QString::fromStdString((fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin" / "Config" / "Quorvin.ini").string()),
                       QSettings::IniFormat);
        file.setValue(QStringLiteral("MainWindow/Geometry"), QRect(0, 0, kWidth, kHeight));
        file.setValue(QStringLiteral("MainWindow/Maximized"), false);
        file.sync();
    }
    bool found = false;
    app_test::DrivenRunOptions options;
    options.timeoutSeconds = 240;
    result = app_test::runDrivenProgram({file}, [&](const app_test::Geometry&) {
        // The test display has no window manager to place the window; it has the keys already.
        xdotool({"getwindowfocus", "windowmove", "0", "0"});
        // A structure without atoms draws no first image to wait for.
        if (hasAtoms)
            (void)app_test::waitForLog("First image of", 1, 90);
        (void)app_test::settle();
        drive();
    }, found, options);
    return found;
}

using UserPathsProgram = app_test::DrivenProgramTest;

// What a fill left on the screen: the window was found, the pictures before and after it.
struct FilledCell {
    bool found = false;
    app_test::ChildResult result;
    fs::path filled;
    QImage before, after;
};

// Opens the real CIF `file`, photographs it, runs Build › Fill Unit Cell and photographs the
// filled cell once its frames ended (`after`), then undoes the fill so the window closes without
// asking. The pictures go to the scratch folder `scratch`.
FilledCell fillUnitCell(const std::string& scratch, const std::string& file)
{
    const fs::path shots = app_test::scratchDirectory(scratch);
    const fs::path opened = shots / "opened.png";
    FilledCell cell;
    cell.filled = shots / "filled.png";
    cell.found = runDriven(std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/" + file, [&] {
        shootAtRest(opened);
        clickAt(kBuildMenu.x(), kBuildMenu.y());
        (void)app_test::settle();
        clickAt(kFillUnitCellItem.x(), kFillUnitCellItem.y());
        shootAtRest(cell.filled);
        ctrlKey("z");
        (void)app_test::settle();
    }, cell.result);
    cell.before = app_test::loadImage(opened);
    cell.after = app_test::loadImage(cell.filled);
    return cell;
}

} // namespace

TEST_F(UserPathsProgram, CaffeineListsItsBondAnglesAndRedoSurvivesAnUndoToTheOpeningState)
{
    const fs::path shots = app_test::scratchDirectory("user-paths-angles");
    const fs::path atoms = shots / "atoms.png", angles = shots / "angles.png", hidden = shots / "hidden.png",
                   undone = shots / "undone.png", redone = shots / "redone.png";
    app_test::ChildResult result;
    const bool found = runDriven(std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/caffeine.cif", [&] {
        shootAtRest(atoms);
        clickAt(kBondAnglesTab.x(), kBondAnglesTab.y());
        shootAtRest(angles);
        clickAt(kDisplayMenu.x(), kDisplayMenu.y());
        (void)app_test::settle();
        clickAt(kShowBondsItem.x(), kShowBondsItem.y());
        shootAtRest(hidden);
        ctrlKey("z");
        shootAtRest(undone);
        ctrlKey("z", true);
        shootAtRest(redone);
        // Back at the opening state, the window closes without asking.
        ctrlKey("z");
        (void)app_test::settle();
    }, result);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window";

    const QImage a = app_test::loadImage(angles), h = app_test::loadImage(hidden), u = app_test::loadImage(undone),
                 r = app_test::loadImage(redone);
    ASSERT_FALSE(a.isNull() || h.isNull() || u.isNull() || r.isNull());
    // The tab lists rows: one text line every row of the table, and the copy button is lit as
    // brightly as the settings button beside it (disabled, it is dimmed).
    EXPECT_GT(textRows(a, kRightListRows), 100) << "the Bond Angles tab lists nothing: " << angles;
    EXPECT_GE(brightest(a, kRightCopyButton), brightest(a, kRightSettingsButton) - 20) << "copy button dimmed: " << angles;

    // Hiding reached the view, so that an undone view equal to the first one means something.
    ASSERT_GT(differingPixels(a, h, kViewport), 2000) << "Show Bonds did not hide the bonds";
    // A few pixels may differ where the viewport's message faded out.
    EXPECT_LT(differingPixels(a, u, kViewport), 100) << "Ctrl+Z did not bring the bonds back: " << undone;
    EXPECT_LT(differingPixels(h, r, kViewport), 100) << "Ctrl+Shift+Z did not hide them again: " << redone;
}

TEST_F(UserPathsProgram, CtrlSSavesADocumentToItsOwnFile)
{
    const fs::path dir = app_test::scratchDirectory("user-paths-save");
    const fs::path document = dir / "nacl-fragment.jqvn";
    fs::copy_file(fs::path(QUORVIN_TEST_DATA_DIR) / "document" / "nacl-fragment.jqvn", document);
    const std::string before = app_test::readFile(document);
    app_test::ChildResult result;
    const bool found = runDriven(document.string(), [&] {
        // F2 hides the hydrogen atoms: an unsaved change of the document.
        xdotool({"mousemove", "640", "300"});
        pause(0.5);
        xdotool({"key", "F2"});
        (void)app_test::settle();
        ctrlKey("s");
        (void)app_test::waitUntil(60, [&] { return app_test::readFile(document) != before; });
        (void)app_test::settle();
    }, result, false);   // the document's active structure is its empty one
    // Saved: the close did not stop at the question about unsaved changes.
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window";
    const std::string after = app_test::readFile(document);
    EXPECT_NE(after, before) << "Ctrl+S wrote nothing";
    EXPECT_EQ(after.find_first_not_of(" \t\r\n"), after.find('{')) << "not the JSON text of a .jqvn document";
}

TEST_F(UserPathsProgram, FillUnitCellWithAdjustViewTickedFitsTheViewToTheFilledCell)
{
    // "Adjust View" is ticked in a fresh installation.
    const FilledCell cell = fillUnitCell("user-paths-fill", "cod_molecular/caffeine.cif");
    app_test::expectCleanRun(cell.result);
    ASSERT_TRUE(cell.found) << "no window";
    const QImage& after = cell.after;
    ASSERT_FALSE(cell.before.isNull() || after.isNull());
    const app_test::Box view = app_test::viewImageArea(after);
    ASSERT_GT(view.width(), 300) << "no view image: " << cell.filled;
    EXPECT_GT(differingPixels(cell.before, after, kViewport), 5000) << "nothing was filled";
    // Fitted: the view's left, top and right edges show background only (the reference axes
    // stand in the bottom right corner); the filled cell would reach past them otherwise.
    int structureAtEdges = 0;
    for (int y = view.top; y <= view.bottom; ++y)
        for (int x = view.left; x <= view.right; ++x) {
            const bool edge = x < view.left + 8 || x > view.right - 8 || y < view.top + 8;
            if (edge && !app_test::isViewBackground(after.pixel(x, y)))
                ++structureAtEdges;
        }
    EXPECT_LT(structureAtEdges, 20) << "the filled cell runs out of the view: " << cell.filled;
}

// Filling the cell of a large intermetallic (134 to 7,454 atoms) grows every instance array while
// frames are drawn: the frames must go on drawing the records the GPU holds until the new ones
// are uploaded. They culled the new count from the old buffers once, and the software GPU's heap
// was overwritten: two starts in three aborted or crashed within a minute of the fill.
TEST_F(UserPathsProgram, FillUnitCellOfALargeIntermetallicDrawsTheCellAndEndsCleanly)
{
    // Frames go on while the arrays are gathered and uploaded, in parts, over many frames; the
    // filled cell is photographed once they have ended.
    const FilledCell cell = fillUnitCell("user-paths-fill-large", "cod_inorganic/2104374_AlCuTa_F-43m.cif");
    app_test::expectCleanRun(cell.result);
    ASSERT_TRUE(cell.found) << "no window";
    ASSERT_FALSE(cell.before.isNull() || cell.after.isNull());
    EXPECT_GT(differingPixels(cell.before, cell.after, kViewport), 5000) << "nothing was filled: " << cell.filled;
}

namespace {

// Replaces the number in one of the dialog's fields.
void typeIntoField(QPoint field, const char* digits)
{
    clickAt(field.x(), field.y());   // the keys below are handled after the click, in order
    // One key a time, as a person types.
    xdotool({"key", "End"});
    pause(0.15);
    for (int i = 0; i < 6; ++i) {
        xdotool({"key", "BackSpace"});
        pause(0.15);
    }
    for (const char* c = digits; *c != '\0'; ++c) {
        xdotool({"key", QString(QChar(*c))});
        pause(0.15);
    }
    xdotool({"key", "Return"});
    (void)app_test::settle();
}

// The box of the pixels that are not the default background within the picture's middle square
// and a half: the lone atom, drawn round or squashed (the reference axes stand in a corner).
QRect atomBox(const QImage& image)
{
    const int half = image.height() * 3 / 4;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, image.width() / 2 - half); x < std::min(image.width(), image.width() / 2 + half); ++x)
            if (!app_test::isViewBackground(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// File › Export… › Render Image to File…, `setUp` in its window, which is photographed to
// `window`, then the file chosen and the image rendered.
void renderImageToFile(const fs::path& image, const fs::path& window, const std::function<void()>& setUp)
{
    clickAt(kFileMenu.x(), kFileMenu.y());
    (void)app_test::settle();
    xdotool({"mousemove", QString::number(kExportItem.x()), QString::number(kExportItem.y())});
    (void)app_test::settle();   // the submenu opens on hover
    clickAt(kRenderImageItem.x(), kRenderImageItem.y());
    (void)app_test::settle();
    setUp();
    (void)app_test::photographSettled(window);
    clickAt(kChooseImageFile.x(), kChooseImageFile.y());
    if (!app_test::waitForWindow("Save Image"))
        return;
    xdotool({"type", "--delay", "20", QString::fromStdString(image.string())});
    (void)app_test::settle();
    xdotool({"key", "Return"});
    (void)app_test::waitUntil(60, [] { return !app_test::windowShown("Save Image"); });
    (void)app_test::settle();
    clickAt(kRenderImageButton.x(), kRenderImageButton.y());
    (void)app_test::waitForLog("Image was successfully written to file.", 1, 120);
    (void)app_test::settle();
}

} // namespace

// A picture of proportions other than the view's shows the scene undistorted: a lone atom
// rendered at 1200 × 300 is as wide as it is high.
TEST_F(UserPathsProgram, AWideRenderedImageKeepsItsSpheresRound)
{
    const fs::path dir = app_test::scratchDirectory("user-paths-wide-render");
    const fs::path atom = dir / "argon.xyz";
    app_test::writeFile(atom, "1\nlone argon\nAr 0.0 0.0 0.0\n");
    const fs::path image = dir / "wide.png";
    app_test::ChildResult result;
    const bool found = runDriven(atom.string(), [&] {
        renderImageToFile(image, dir / "window.png", [] {
            typeIntoField(kImageWidthField, "1200");
            typeIntoField(kImageHeightField, "300");
        });
    }, result);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window";
    const QImage picture = app_test::loadImage(image);
    ASSERT_FALSE(picture.isNull()) << "no image written; the window: " << dir / "window.png";
    EXPECT_EQ(picture.size(), QSize(1200, 300));
    const QRect box = atomBox(picture);
    ASSERT_GT(box.height(), 30) << "no atom in the picture";
    const double ratio = static_cast<double>(box.width()) / box.height();
    EXPECT_NEAR(ratio, 1.0, 0.08) << box.width() << " × " << box.height() << " px: the sphere is squashed";
}

TEST_F(UserPathsProgram, AnImageRenderedToAPngFileOfATypedWidthOpensAgainAsItsDocument)
{
    const fs::path dir = app_test::scratchDirectory("user-paths-render");
    const fs::path image = dir / "caffeine.png";
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/caffeine.cif";
    app_test::ChildResult result;
    bool found = runDriven(cif, [&] {
        renderImageToFile(image, dir / "window.png", [] {
            // Ctrl+A held as a person holds it selects the width's text: the digits typed replace it.
            clickAt(kImageWidthField.x(), kImageWidthField.y());
            pause(0.5);
            xdotool({"keydown", "ctrl"});
            pause(0.4);
            xdotool({"key", "a"});
            pause(0.4);
            xdotool({"keyup", "ctrl"});
            pause(0.5);
            xdotool({"type", "--delay", "100", "640"});
            pause(0.5);
            xdotool({"key", "Return"});
            (void)app_test::settle();
        });
    }, result);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window";
    ASSERT_TRUE(fs::is_regular_file(image)) << "no image written; the window: " << dir / "window.png";
    const QImage written = app_test::loadImage(image);
    EXPECT_FALSE(written.isNull()) << "not a picture";
    EXPECT_EQ(written.width(), 640) << "the typed width did not replace the field's text";

    // Opened as the user opens any file: the program reads the document out of its own image.
    found = runDriven(image.string(), [] {}, result);
    app_test::expectCleanRun(result);
    ASSERT_TRUE(found) << "no window";
    // The log of this second run: the 72 atoms of the caffeine cell.
    const std::string log = app_test::readFile(app_test::programLogPath());
    const std::string opened = "Opened file '" + image.string() + "': format PNG, 1 structure, 72 atoms";
    EXPECT_NE(log.find(opened), std::string::npos) << log;
}
