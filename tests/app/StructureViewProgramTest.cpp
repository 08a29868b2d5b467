// The real program under its own test display with the software GPU, driven through its menus:
// on a filled rutile cell "Add Polyhedra to Metal Centers" makes the one TiO6 octahedron whose
// six oxygens lie in the cell (the corner titaniums lack neighbours there), drawn as solid faces
// while nothing is selected and striped once it is; a 2 × 2 × 2 rock-salt supercell gets the 13
// NaCl6 octahedra of the sodiums at least half a cell from its faces; Render Image to File shows
// the structure in its preview and stops a turning view; on a molecule without metal centres
// the command says "No Polyhedra Created"; closing the current of two documents shows the
// other one's view without further input; and a published intermetallic with mixed and split
// sites opens with every bond the import gives it and no remark.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"
#include "common/DocumentFile.h"

#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/bonds/BondComponents.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdlib>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

// Where the menus and their items stand in a fresh layout at the default interface scale.
constexpr QPoint kFileMenu(23, 20);
constexpr QPoint kCloseFile(40, 268);
constexpr QPoint kBuildMenu(279, 20);
constexpr QPoint kFillUnitCell(300, 252);
constexpr QPoint kAddPolyhedra(330, 308);
constexpr QPoint kSelectionMenu(331, 20);
constexpr QPoint kSelectAll(340, 84);
constexpr QPoint kDeselectAll(340, 140);
constexpr QPoint kRotationButton(460, 870);   // the view bar's second button
constexpr QPoint kXSpeedSlider(638, 702);     // in its popup, at 0 deg/s
constexpr QPoint kViewBackground(900, 200);
constexpr QPoint kExportButton(17, 181);   // the sidebar's camera
constexpr QPoint kRenderImageItem(125, 184);
const QRect kRenderPreview(965, 295, 110, 110);   // the dialog's preview box
constexpr QPoint kFillButton(504, 870);   // the view bar's third button; its popup opens above
constexpr QPoint kSupercell222(550, 614);

void menuItem(const Geometry& g, QPoint menu, QPoint item)
{
    clickInWindow(g, menu);
    (void)settle();
    clickInWindow(g, item);
}

void restPointer(const Geometry& g) { xdotool({"mousemove", QString::number(g.x + 5), QString::number(g.y + 500)}); }

int channelDistance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The pixels that changed from `before` to `after` within the area.
std::vector<QPoint> changedPixels(const QImage& before, const QImage& after, const QRect& area)
{
    std::vector<QPoint> changed;
    const QRect r = area.intersected(before.rect()).intersected(after.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (channelDistance(before.pixel(x, y), after.pixel(x, y)) > 20)
                changed.push_back(QPoint(x, y));
    return changed;
}

// The face pixels: those the faces changed that show their grey.
bool isFaceGrey(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return std::abs(r - g) < 16 && std::abs(g - b) < 16 && g > 100 && g < 200;
}

// The share of horizontal neighbours on the faces whose colours jump in `image`: flat-shaded
// faces jump only where something shows through them, selection stripes every few pixels.
double stripeShare(const QImage& image, const QImage& withoutFaces, const QImage& withFaces, const QRect& area)
{
    const std::vector<QPoint> changed = changedPixels(withoutFaces, withFaces, area);
    std::vector<char> onFace(static_cast<std::size_t>(image.width()) * image.height(), 0);
    for (const QPoint& p : changed)
        if (isFaceGrey(withFaces.pixel(p)))
            onFace[static_cast<std::size_t>(p.y()) * image.width() + p.x()] = 1;
    long pairs = 0, jumps = 0;
    for (const QPoint& p : changed)
        if (onFace[static_cast<std::size_t>(p.y()) * image.width() + p.x()] && p.x() + 1 < image.width()
            && onFace[static_cast<std::size_t>(p.y()) * image.width() + p.x() + 1]) {
            ++pairs;
            jumps += channelDistance(image.pixel(p), image.pixel(p.x() + 1, p.y())) > 30 ? 1 : 0;
        }
    return pairs > 0 ? static_cast<double>(jumps) / static_cast<double>(pairs) : -1.0;
}

int countPixels(const QImage& image, const QRect& area, bool (*test)(QRgb))
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool isOxygenRed(QRgb p) { return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90; }
bool isNitrogenBlue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 90 && qGreen(p) < 110; }

// The view without its bottom-right corner, where the axes glyph stands in the axes' colours.
QRect sceneArea(const Box& view) { return QRect(view.left, view.top, view.width() - 200, view.height()); }

// A structure's bonds, and its scene atoms of one element with and without a bond.
struct BondTally {
    std::size_t bonds = 0;
    std::size_t atoms = 0;    // of the element
    std::size_t bonded = 0;   // of those, with at least one bond
};

BondTally tallyBonds(Structure& s, std::uint8_t element)
{
    sortPoolsIfRequested(s);
    BondTally tally;
    std::map<entt::entity, std::size_t> bondsOf;
    std::shared_lock hold(s.lock);
    for (const entt::entity b : s.entityLists.allBonds) {
        const auto& link = s.registry.get<Scene::BondConnectivityComponent>(b);
        ++bondsOf[link.atomA];
        ++bondsOf[link.atomB];
        ++tally.bonds;
    }
    for (const entt::entity e : s.entityLists.allAtoms)
        if (AtomEntity(&s, e).getElement() == element) {
            ++tally.atoms;
            tally.bonded += bondsOf[e] > 0 ? 1 : 0;
        }
    return tally;
}

using StructureViewProgram = DrivenProgramTest;

} // namespace

TEST_F(StructureViewProgram, RutileGetsOneSolidOctahedronStripedOnlyWhenSelectedAndTheRenderPreviewShowsIt)
{
    const fs::path shots = scratchDirectory("polyhedra");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/TiO2_rutile.cif";
    const fs::path filled = shots / "filled.png", faces = shots / "faces.png", selected = shots / "selected.png",
                   turning = shots / "turning.png", turned = shots / "turned.png", dialog = shots / "render-dialog.png",
                   still = shots / "still.png";
    DrivenRunOptions options;
    options.timeoutSeconds = 240;
    // The fill and the polyhedra are unsaved changes.
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        menuItem(g, kBuildMenu, kFillUnitCell);
        restPointer(g);
        (void)photographSettled(filled);
        menuItem(g, kBuildMenu, kAddPolyhedra);
        restPointer(g);
        (void)photographSettled(faces);
        menuItem(g, kSelectionMenu, kSelectAll);
        restPointer(g);
        (void)photographSettled(selected);
        menuItem(g, kSelectionMenu, kDeselectAll);
        // A turn from the bar's rotation popup: its X speed dragged up, the popup closed by a
        // click on the view's background.
        clickInWindow(g, kRotationButton);
        (void)settle();
        xdotool({"mousemove", QString::number(g.x + kXSpeedSlider.x()), QString::number(g.y + kXSpeedSlider.y())});
        pause(0.7);
        xdotool({"mousedown", "1"});
        pause(0.3);
        for (int dx = 10; dx <= 50; dx += 10) {
            xdotool({"mousemove", QString::number(g.x + kXSpeedSlider.x() + dx), QString::number(g.y + kXSpeedSlider.y())});
            pause(0.2);
        }
        xdotool({"mouseup", "1"});
        pause(0.5);
        clickInWindow(g, kViewBackground);
        restPointer(g);
        // The view turns without end: it is photographed until it shows the turn (the program
        // never idles while it turns).
        photograph(turning);
        const QImage first = loadImage(turning);
        (void)waitUntil(60, [&] {
            photograph(turned);
            return differingPixels(first, loadImage(turned), first.rect()) > 2000;
        });
        // Opening Render Image to File stops the turn: the program idles again.
        menuItem(g, kExportButton, kRenderImageItem);
        restPointer(g);
        (void)photographSettled(dialog);
        pause(1.5);   // a turning view would have moved on by far more than the check allows
        photograph(still);
        xdotool({"key", "Escape"});
        (void)settle();
    }, found, options);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    const std::string log = readFile(programLogPath());
    EXPECT_NE(log.find("Polyhedra: 1 created."), std::string::npos) << log;

    const QImage without = loadImage(filled), with = loadImage(faces), preview = loadImage(dialog),
                 striped = loadImage(selected);
    ASSERT_FALSE(without.isNull() || with.isNull() || preview.isNull() || striped.isNull());
    const Box view = viewImageArea(without);
    ASSERT_GT(view.width(), 200) << "no view image";
    const QRect scene = sceneArea(view);
    ASSERT_GT(changedPixels(without, with, scene).size(), 20000u) << "no polyhedron faces on the screen";
    const double plain = stripeShare(with, without, with, scene), marked = stripeShare(striped, without, with, scene);
    EXPECT_LT(plain, 0.05) << "the faces of the unselected octahedron are striped";
    EXPECT_GT(marked, 0.08) << "the faces of the selected octahedron carry no stripes";

    // The turn, then the dialog over a scene that stands still, with the structure in its
    // preview box (the view's light background and the red oxygens).
    const QImage a = loadImage(turning), b = loadImage(turned), stillShot = loadImage(still);
    ASSERT_FALSE(a.isNull() || b.isNull() || stillShot.isNull());
    ASSERT_GT(differingPixels(a, b, scene), 2000) << "the view did not turn";
    EXPECT_LT(differingPixels(preview, stillShot, scene), 100) << "the view kept turning with the dialog open";
    EXPECT_GT(countPixels(preview, kRenderPreview, [](QRgb p) { return isViewBackground(p); }), 3000)
        << "the dialog's preview is empty";
    EXPECT_GT(countPixels(preview, kRenderPreview, isOxygenRed), 20) << "the preview does not show the structure";
}

TEST_F(StructureViewProgram, AMoleculeGetsTheNoPolyhedraNoticeAndClosingADocumentShowsTheOtherAtOnce)
{
    const fs::path shots = scratchDirectory("close-and-notice");
    const std::string rutile = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/TiO2_rutile.cif";
    const std::string caffeine = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_molecular/caffeine.cif";
    const fs::path both = shots / "both.png", closed = shots / "closed.png", notice = shots / "notice.png",
                   later = shots / "later.png";
    bool found = false;
    // The files are shown in the order named, the last one current.
    const ChildResult result = runDrivenProgram({caffeine, rutile}, [&](const Geometry& g) {
        restPointer(g);
        const QImage start = photographSettled(both);
        // File › Close File closes rutile's document, the current one; the pointer then stays
        // where the item was, and no key is pressed.
        menuItem(g, kFileMenu, kCloseFile);
        const QImage shown = photographSettled(closed);
        menuItem(g, kBuildMenu, kAddPolyhedra);
        // The notice is shown for 1.5 s: photographed as soon as it is there, then once its
        // frames have ended.
        if (!waitForLog("Polyhedra: none created.", 1, 60))
            return;
        const QRect box = noticeBox(viewImageArea(start));
        (void)waitUntil(10, [&] {
            photograph(notice);
            return changedPixels(shown, loadImage(notice), box).size() > 3000;
        });
        (void)photographSettled(later);
    }, found);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    const QImage a = loadImage(both), b = loadImage(closed), c = loadImage(notice), d = loadImage(later);
    ASSERT_FALSE(a.isNull() || b.isNull() || c.isNull() || d.isNull());
    const Box view = viewImageArea(a);
    ASSERT_GT(view.width(), 200) << "no view image";
    const QRect scene = sceneArea(view);
    ASSERT_EQ(countPixels(a, scene, isNitrogenBlue), 0) << "rutile's view is not the current one";
    EXPECT_GT(countPixels(b, scene, isNitrogenBlue), 300) << "caffeine's view did not take over after the close";

    // The notice stands over the view for 1.5 s, then goes; nothing was made.
    EXPECT_GT(changedPixels(d, c, noticeBox(view)).size(), 3000u) << "no notice over the view";
    EXPECT_NE(readFile(programLogPath()).find("Polyhedra: none created."), std::string::npos);
}

TEST_F(StructureViewProgram, ARockSaltSupercellGetsItsThirteenOctahedra)
{
    const fs::path shots = scratchDirectory("rock-salt-polyhedra");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/cif/NaCl.cif";
    const fs::path filled = shots / "filled.png", faces = shots / "faces.png";
    DrivenRunOptions options;
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        menuItem(g, kFillButton, kSupercell222);
        restPointer(g);
        (void)photographSettled(filled);
        menuItem(g, kBuildMenu, kAddPolyhedra);
        restPointer(g);
        (void)photographSettled(faces);
    }, found, options);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";
    // Sodium sits on the face-centred lattice; in the supercell (side 2) those whose coordinates
    // all lie in {1/2, 1, 3/2} have their six chlorines: 13 of those 27 points are sodium sites.
    const std::string log = readFile(programLogPath());
    EXPECT_NE(log.find("Polyhedra: 13 created."), std::string::npos) << log;
    const QImage without = loadImage(filled), with = loadImage(faces);
    ASSERT_FALSE(without.isNull() || with.isNull());
    const Box view = viewImageArea(without);
    ASSERT_GT(view.width(), 200) << "no view image";
    EXPECT_GT(changedPixels(without, with, sceneArea(view)).size(), 40000u) << "no octahedra on the screen";
}

// COD 2104374 (AlCuTa): its Ta atoms have some 16 neighbours on sites shared by Al and Cu or
// split, more atoms in their bond windows than an ordered structure gives. The program shows it
// without a remark (it called it implausible and left 132 of its 134 atoms without bonds), and
// the document it saves holds the bonds the import gives, every Ta atom among them bonded.
TEST_F(StructureViewProgram, AnIntermetallicWithMixedSitesOpensWithEveryBondAndNoRemark)
{
    const fs::path scratch = scratchDirectory("intermetallic");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/2104374_AlCuTa_F-43m.cif";
    const fs::path shot = scratch / "opened.png", saved = scratch / "AlCuTa.jqvn";
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        restPointer(g);
        (void)photographSettled(shot);
        saveFileAs(saved, false);
    }, found);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    const std::string log = readFile(programLogPath());
    EXPECT_NE(log.find("Opened file '" + cif + "'"), std::string::npos) << log;
    EXPECT_EQ(log.find("Implausible"), std::string::npos) << log;
    EXPECT_EQ(log.find("was loaded with the following remarks"), std::string::npos) << log;

    const QImage image = loadImage(shot);
    ASSERT_FALSE(image.isNull());
    const Box view = viewImageArea(image);
    ASSERT_GT(view.width(), 200) << "no view image";
    EXPECT_GT(countPixels(image, sceneArea(view), [](QRgb p) { return !isViewBackground(p); }), 20000)
        << "the structure is not drawn";

    constexpr std::uint8_t kTantalum = 73;
    StructureList list;
    FileImporter importer;
    createFileImporter(importer, false);
    readViewDefaults(importer.viewDefaults);   // the display the program opened with
    const ImportOutcome imported = importFile(importer, list, cif, {}, 0, ImportKind::Structure);
    ASSERT_FALSE(imported.structures.empty()) << imported.errorsReport;
    const BondTally expected = tallyBonds(*imported.structures[0].lock(), kTantalum);
    ASSERT_GT(expected.atoms, 0u);
    ASSERT_EQ(expected.bonded, expected.atoms);

    const auto document = test_support::readDocumentFile(saved, true);
    ASSERT_TRUE(document->structure) << "the document was not saved";
    const BondTally shown = tallyBonds(*document->structure, kTantalum);
    EXPECT_EQ(shown.bonds, expected.bonds);
    EXPECT_EQ(shown.atoms, expected.atoms);
    EXPECT_EQ(shown.bonded, shown.atoms);
}
