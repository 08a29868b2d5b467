// The real program's exports of the scene, driven through the File menu and read back: "Export 3D
// Model…" after a polyhedron and the unit-cell box were added from the Build menu holds both, and
// "… with Transparent Background" gives edges of intermediate alpha in their own colour.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"
#include "io/document/model3d/Model3dFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>
#include <QPoint>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace app_test;

namespace {

using SceneExportProgram = DrivenProgramTest;

// Where the menus and their items stand in a fresh layout at the default interface scale.
constexpr QPoint kFileMenu(23, 20);
constexpr QPoint kExportSubmenu(40, 236);
constexpr QPoint kExportSubmenuEntry(300, 237);   // straight across into the submenu
constexpr QPoint kExportTransparentImage(300, 340);
constexpr QPoint kExport3dModel(280, 395);
constexpr QPoint kBuildMenu(279, 20);
constexpr QPoint kAddPolyhedra(330, 308);
constexpr QPoint kCreateUnitCellBox(323, 435);

void hover(const Geometry& g, QPoint p)
{
    xdotool({"mousemove", QString::number(g.x + p.x()), QString::number(g.y + p.y())});
    (void)settle();
}

// File › Export… › the item, then the file's name typed into the save dialog of that title.
void exportFromFileMenu(const Geometry& g, QPoint item, const char* dialogTitle, const fs::path& file)
{
    clickInWindow(g, kFileMenu);
    (void)settle();
    hover(g, kExportSubmenu);
    hover(g, kExportSubmenuEntry);
    clickInWindow(g, item);
    if (!waitForWindow(dialogTitle))
        return;
    xdotool({"type", "--delay", "20", QString::fromStdString(file.string())});
    (void)settle();
    xdotool({"key", "Return"});
}

std::vector<char> readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the GLB's nodes of one name draw: the shared unit meshes by kind, a mesh of its own as "Mesh".
std::map<std::string, int> nodeKinds(const model3dtest::Glb& glb, const std::string& name)
{
    std::map<std::string, int> kinds;
    for (const nlohmann::json& node : glb.document["nodes"]) {
        if (!node.contains("mesh") || node["name"] != name)
            continue;
        const std::string mesh = glb.document["meshes"][node["mesh"].get<int>()]["name"];
        if (mesh == name)
            ++kinds["Mesh"];
        for (const char* kind : {"Sphere", "Cylinder", "Cone"})
            if (mesh != name && mesh.rfind(kind, 0) == 0)
                ++kinds[kind];
    }
    return kinds;
}

} // namespace

TEST_F(SceneExportProgram, ModelExportedFromTheMenuHoldsTheAddedPolyhedronAndBox)
{
    const fs::path model = scratchDirectory("model3d-program") / "scene.glb";
    const std::string res = std::string(QUORVIN_TEST_DATA_DIR) + "/real/shelx/2240189.res";
    DrivenRunOptions options;
    options.timeoutSeconds = 240;
    options.afterClose = answerYesToExitQuestion;   // the polyhedron and the box are unsaved changes
    bool found = false, drawn = false, polyhedra = false, saved = false;
    const ChildResult result = runDrivenProgram({res}, [&](const Geometry& g) {
        drawn = waitForLog("First image of", 1, 120);
        clickInWindow(g, kBuildMenu);
        (void)settle();
        clickInWindow(g, kAddPolyhedra);
        polyhedra = waitForLog("Polyhedra: 1 created.", 1, 60);
        clickInWindow(g, kBuildMenu);
        (void)settle();
        clickInWindow(g, kCreateUnitCellBox);
        (void)settle();
        exportFromFileMenu(g, kExport3dModel, "Export 3D Model", model);
        saved = waitForLog("Notification: File successfully saved.", 1, 60) && waitUntil(30, [&] { return fileWritten(model); });
    }, found, options);
    ASSERT_TRUE(found);
    ASSERT_TRUE(drawn) << "the structure was never shown";
    ASSERT_TRUE(polyhedra) << "the Build menu made no polyhedron";
    ASSERT_TRUE(saved) << "no model was written";
    expectCleanRun(result);

    const model3dtest::Glb glb = model3dtest::parseGlb(readBytes(model));
    ASSERT_TRUE(glb.document.is_object());
    // The FeO6 octahedron: its faces, twelve edges and six corners; the cell's twelve edges and eight corners.
    EXPECT_EQ(nodeKinds(glb, "Polyhedron FE1"), (std::map<std::string, int>{{"Cylinder", 12}, {"Mesh", 1}, {"Sphere", 6}}));
    EXPECT_EQ(nodeKinds(glb, "Unit Cell"), (std::map<std::string, int>{{"Cylinder", 12}, {"Sphere", 8}}));
    EXPECT_EQ(nodeKinds(glb, "FE1"), (std::map<std::string, int>{{"Sphere", 1}}));
    for (const nlohmann::json& mesh : glb.document["meshes"])
        if (mesh["name"] == "Polyhedron FE1") {
            const nlohmann::json& primitive = mesh["primitives"][0];
            EXPECT_EQ(glb.document["accessors"][primitive["indices"].get<int>()]["count"], 24);   // eight triangles
            EXPECT_EQ(glb.document["materials"][primitive["material"].get<int>()]["alphaMode"], "BLEND");
        }
}

TEST_F(SceneExportProgram, TransparentPictureKeepsItsEdgesInTheirOwnColour)
{
    const fs::path picture = scratchDirectory("transparent-program") / "water.png";
    const std::string water = std::string(QUORVIN_TEST_DATA_DIR) + "/xyz/water.xyz";
    bool found = false, drawn = false, saved = false;
    const ChildResult result = runDrivenProgram({water}, [&](const Geometry& g) {
        drawn = waitForLog("First image of", 1, 120);
        exportFromFileMenu(g, kExportTransparentImage, "Save Image", picture);
        saved = waitForLog("Notification: Image was successfully written to file.", 1, 60) && waitUntil(30, [&] { return fileWritten(picture); });
    }, found);
    ASSERT_TRUE(found);
    ASSERT_TRUE(drawn) << "the structure was never shown";
    ASSERT_TRUE(saved) << "no picture was written";
    expectCleanRun(result);

    const QImage image = QImage(QString::fromStdString(picture.string())).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << picture;
    // Each edge pixel of intermediate alpha is about as bright as the opaque pixel next to it:
    // its colour was not blended with the black behind the clear background.
    int edge = 0, darkened = 0, opaque = 0;
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 1; x + 1 < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            opaque += qAlpha(p) == 255 ? 1 : 0;
            if (qAlpha(p) < 40 || qAlpha(p) > 215)
                continue;
            int brightest = -1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb n = image.pixel(x + dx, y + dy);
                    if (qAlpha(n) == 255)
                        brightest = std::max(brightest, qGray(n));
                }
            if (brightest < 0)
                continue;
            ++edge;
            darkened += qGray(p) < brightest / 2 ? 1 : 0;
        }
    EXPECT_GT(opaque, 1000) << picture;
    EXPECT_GT(edge, 50) << "no edge of intermediate alpha in " << picture;
    EXPECT_LT(darkened, edge / 10) << picture;
}
