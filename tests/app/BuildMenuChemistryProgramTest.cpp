// The real program under its own test display with the software GPU, driven through the Build
// menu as a crystallographer would: BaTiO₃ grown by one shell gets its TiO₆ octahedron beside
// the BaO₁₂ cuboctahedra; a filled fluorite cell, whose calciums all lie on the cell's faces
// without their eight fluorines, gets none and says "No Polyhedra Created"; and the iron(III)
// perchlorate refinement keeps its own atom labels when opened, filled and completed, and Complete
// Fragments gives every iron of the filled cell its six waters.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"
#include "common/DocumentFile.h"

#include "io/import/ShelxReader.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/bonds/BondComponents.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

// Where the Build menu and its items stand in a fresh layout at the default interface scale.
constexpr QPoint kBuildMenu(279, 20);
constexpr QPoint kGrowStructure(300, 117);
constexpr QPoint kCompleteFragments(300, 196);
constexpr QPoint kFillUnitCell(300, 252);
constexpr QPoint kAddPolyhedra(330, 308);

void menuItem(const Geometry& g, QPoint item)
{
    clickInWindow(g, kBuildMenu);
    (void)settle();
    clickInWindow(g, item);
}

void restPointer(const Geometry& g) { xdotool({"mousemove", QString::number(g.x + 5), QString::number(g.y + 500)}); }

int changedPixels(const QImage& before, const QImage& after, const QRect& area)
{
    int changed = 0;
    const QRect r = area.intersected(before.rect()).intersected(after.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
            changed += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 20;
        }
    return changed;
}

// The view without its bottom-right corner, where the axes glyph stands.
QRect sceneArea(const Box& view) { return QRect(view.left, view.top, view.width() - 200, view.height()); }

// The line of the program's log that the polyhedra command wrote, empty when none.
std::string polyhedraLogLine()
{
    std::istringstream log(readFile(programLogPath()));
    std::string line, found;
    while (std::getline(log, line))
        if (line.find("Polyhedra: ") != std::string::npos)
            found = line;
    return found;
}

using BuildMenuChemistryProgram = DrivenProgramTest;

} // namespace

// Grow Structure leaves the titanium with its six oxygens drawn and bonded; the command makes
// its octahedron (the shape-measure window's O6) besides the cuboctahedra of the bariums whose
// twelve oxygens are drawn. The picture shows the new faces.
TEST_F(BuildMenuChemistryProgram, GrownBariumTitanateGetsItsTitaniumOctahedron)
{
    const fs::path shots = scratchDirectory("grown-polyhedra");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/BaTiO3.cif";
    const fs::path menu = shots / "menu.png", grown = shots / "grown.png", faces = shots / "faces.png";
    DrivenRunOptions options;
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        clickInWindow(g, kBuildMenu);
        (void)photographSettled(menu);
        clickInWindow(g, kGrowStructure);
        restPointer(g);
        (void)photographSettled(grown);
        menuItem(g, kAddPolyhedra);
        restPointer(g);
        waitForLog("Polyhedra: ", 1, 60);
        (void)photographSettled(faces);
    }, found, options);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    const std::string line = polyhedraLogLine();
    ASSERT_NE(line.find(" created."), std::string::npos) << readFile(programLogPath());
    const int made = std::atoi(line.substr(line.find("Polyhedra: ") + 11).c_str());
    // The titanium's and that of the one barium (at the origin) whose twelve oxygens are drawn.
    EXPECT_EQ(made, 2) << line;
    const QImage without = loadImage(grown), with = loadImage(faces);
    ASSERT_FALSE(without.isNull() || with.isNull());
    const Box view = viewImageArea(without);
    ASSERT_GT(view.width(), 200) << "no view image";
    EXPECT_GT(changedPixels(without, with, sceneArea(view)), 20000) << "no polyhedra on the screen";
}

// Every calcium of the filled cell sits on a face or corner with four of its eight fluorines
// inside: no polyhedron, and the notice says so over the view.
TEST_F(BuildMenuChemistryProgram, AFilledFluoriteCellSaysNoPolyhedraCreated)
{
    const fs::path shots = scratchDirectory("fluorite-notice");
    const std::string cif = std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/cod_inorganic/CaF2_fluorite.cif";
    const fs::path filled = shots / "filled.png", notice = shots / "notice.png";
    DrivenRunOptions options;
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({cif}, [&](const Geometry& g) {
        menuItem(g, kFillUnitCell);
        restPointer(g);
        const QImage before = photographSettled(filled);
        menuItem(g, kAddPolyhedra);
        // The notice is shown for 1.5 s: photographed as soon as it is there.
        if (!waitForLog("Polyhedra: ", 1, 60))
            return;
        const QRect box = noticeBox(viewImageArea(before));
        (void)waitUntil(10, [&] {
            photograph(notice);
            return changedPixels(before, loadImage(notice), box) > 3000;
        });
    }, found, options);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    EXPECT_NE(polyhedraLogLine().find("Polyhedra: none created."), std::string::npos) << readFile(programLogPath());
    const QImage before = loadImage(filled), after = loadImage(notice);
    ASSERT_FALSE(before.isNull() || after.isNull());
    const Box view = viewImageArea(before);
    ASSERT_GT(view.width(), 200) << "no view image";
    EXPECT_GT(changedPixels(before, after, noticeBox(view)), 3000) << "no notice over the view";
}

namespace {

// The labels the refinement file gives its sites, as its reader reads them.
std::set<std::string> fileLabels(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::istringstream stream(text.str());
    StructureList list;
    ShelxReader reader;
    ImportResult read = reader.read(stream, list, path, {});
    std::set<std::string> labels;
    if (!read.present() || read.structures().empty())
        return labels;
    Structure& s = *read.structures()[0];
    sortPoolsIfRequested(s);
    for (const entt::entity e : s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms))
        labels.insert(AtomEntity(&s, e).getTag());
    return labels;
}

struct SavedAtoms {
    std::set<std::string> labels;
    std::size_t atoms = 0;
    std::size_t ironsWithSixOxygens = 0;
    std::size_t irons = 0;
};

SavedAtoms savedAtoms(const fs::path& file)
{
    SavedAtoms out;
    const auto document = test_support::readDocumentFile(file, true);
    if (!document->structure)
        return out;
    Structure& s = *document->structure;
    sortPoolsIfRequested(s);
    for (const entt::entity e : s.entityLists.copyOf(&EntityLists::allAtoms))
        out.labels.insert(AtomEntity(&s, e).getTag());   // takes the lock itself
    std::map<entt::entity, int> oxygensOf;
    std::shared_lock hold(s.lock);
    for (const entt::entity b : s.entityLists.allBonds) {
        const auto& link = s.registry.get<Scene::BondConnectivityComponent>(b);
        const std::uint8_t za = AtomEntity(&s, link.atomA).getElement(), zb = AtomEntity(&s, link.atomB).getElement();
        if (za == 26 && zb == 8)
            ++oxygensOf[link.atomA];
        if (zb == 26 && za == 8)
            ++oxygensOf[link.atomB];
    }
    for (const entt::entity e : s.entityLists.allAtoms) {
        const AtomEntity atom(&s, e);
        ++out.atoms;
        if (atom.getElement() == 26) {
            ++out.irons;
            out.ironsWithSixOxygens += oxygensOf[e] == 6 ? 1 : 0;
        }
    }
    return out;
}

} // namespace

// Opened, filled and completed, the refinement's atoms carry the labels of its listing (FE1,
// CL1', H1B), never renamed ones; the filled cell's irons at the corners lack waters, which
// Complete Fragments adds, so that every iron has its six.
TEST_F(BuildMenuChemistryProgram, TheIronPerchlorateRefinementKeepsItsLabelsAndItsIronsGetTheirWaters)
{
    const fs::path shots = scratchDirectory("shelx-labels");
    const std::string res = std::string(QUORVIN_TEST_DATA_DIR) + "/real/shelx/2240189.res";
    const fs::path opened = shots / "opened.jqvn", completed = shots / "completed.jqvn", picture = shots / "completed.png";
    DrivenRunOptions options;
    options.afterClose = answerYesToExitQuestion;
    bool found = false;
    const ChildResult result = runDrivenProgram({res}, [&](const Geometry& g) {
        saveFileAs(opened, false);
        menuItem(g, kFillUnitCell);
        restPointer(g);
        (void)settle();
        menuItem(g, kCompleteFragments);
        restPointer(g);
        (void)photographSettled(picture);
        saveFileAs(completed, false);
    }, found, options);
    expectCleanRun(result);
    ASSERT_TRUE(found) << "no window geometry";

    const std::set<std::string> labels = fileLabels(res);
    ASSERT_TRUE(labels.contains("CL1'") && labels.contains("FE1") && labels.contains("H1B"));
    const SavedAtoms a = savedAtoms(opened), c = savedAtoms(completed);
    ASSERT_GT(a.atoms, 0u) << "the document was not saved";
    // The unit cell holds 348 atoms; filled (with the images on its faces) and completed, more.
    ASSERT_GT(c.atoms, 348u) << "the cell was not filled and completed";
    for (const SavedAtoms* saved : {&a, &c})
        for (const std::string& label : saved->labels)
            EXPECT_TRUE(labels.contains(label)) << label << " is no label of the file";
    EXPECT_TRUE(a.labels.contains("CL1'") && c.labels.contains("CL1'"));
    EXPECT_GT(c.irons, 0u);
    EXPECT_EQ(c.ironsWithSixOxygens, c.irons);
}
