// The 3D model holds the scene as the views draw it, read back from both files: polyhedra with
// their faces, edges and vertices and boxes of a real structure, the unit-cell box, a line and
// the lattice vectors of another, the switches of the view, and surfaces with both iso levels,
// their colours and opacity, their repetitions and their normals (turned round in "Inverse" mode).
#include "app/DrawnModel3dScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "analysis/UnitCellAxesCommand.h"
#include "chemistry/CreatePolyhedraCommand.h"
#include "io/document/model3d/Model3dFiles.h"
#include "io/document/model3d/UsdaWriter.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/EntityLists.h"
#include "scene/PoolResortCommands.h"
#include "scene/SceneFixture.h"
#include "scene/StructureList.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/lines/LineEntity.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/surfaces/SurfaceEntity.h"

using model3dtest::Glb;
using nlohmann::json;

namespace {

std::shared_ptr<Structure> importReal(StructureList& list, const std::string& relative)
{
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome imported =
        importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/real/" + relative, {}, 0, ImportKind::Structure);
    EXPECT_FALSE(imported.structures.empty()) << imported.errorsReport;
    return imported.structures.empty() ? nullptr : imported.structures[0].lock();
}

Glb glbOf(const std::shared_ptr<Structure>& structure, std::vector<char>* keep = nullptr)
{
    std::vector<char> bytes;
    EXPECT_EQ(writeDrawnModel3d(structure, Model3dFormat::Glb, bytes), Model3dStatus::Ok);
    if (keep)
        *keep = bytes;
    return model3dtest::parseGlb(bytes);
}

std::vector<model3dtest::UsdPrim> usdOf(const std::shared_ptr<Structure>& structure)
{
    std::vector<char> bytes;
    EXPECT_EQ(writeDrawnModel3d(structure, Model3dFormat::Usda, bytes), Model3dStatus::Ok);
    return model3dtest::usdPrims(std::string(bytes.begin(), bytes.end()));
}

// What the nodes of that name draw: the shared unit meshes by kind ("Sphere", "Cylinder",
// "Cone"), a triangle mesh of its own as "Mesh".
std::map<std::string, int> nodeKinds(const Glb& glb, const std::string& name)
{
    std::map<std::string, int> kinds;
    const json& d = glb.document;
    for (const json& node : d["nodes"]) {
        if (!node.contains("mesh") || node["name"] != name)
            continue;
        const std::string mesh = d["meshes"][node["mesh"].get<int>()]["name"];
        for (const char* kind : {"Sphere", "Cylinder", "Cone"})
            if (mesh.rfind(kind, 0) == 0 && mesh != name)
                ++kinds[kind];
        if (mesh == name)
            ++kinds["Mesh"];
    }
    return kinds;
}

// The prims made from one name: the name as an identifier, or it with a "_N" suffix.
std::map<std::string, int> primKinds(const std::vector<model3dtest::UsdPrim>& prims, const std::string& name)
{
    const std::string id = usdIdentifier(name);
    std::map<std::string, int> kinds;
    for (const model3dtest::UsdPrim& prim : prims) {
        const bool suffixed = prim.name.rfind(id + "_", 0) == 0
            && prim.name.find_first_not_of("0123456789", id.size() + 1) == std::string::npos;
        if (prim.name == id || suffixed)
            ++kinds[prim.type];
    }
    return kinds;
}

std::string tagOf(Structure& s, entt::entity e) { return EntityHandle(&s, e).getTag(); }   // takes the lock

} // namespace

// Export 3D Model after an FeO6 polyhedron and a box are added to 2240189: the file changes, and
// each octahedron is its eight faces (in its colour, translucent), twelve edges and six corners;
// the box twelve edges and eight corners, in both formats.
TEST(DrawnModel3dScene, PolyhedraAndAnAddedBoxOfARealStructure)
{
    StructureList list;
    const std::shared_ptr<Structure> s = importReal(list, "shelx/2240189.res");
    ASSERT_TRUE(s);
    std::vector<char> before, after;
    (void)glbOf(s, &before);

    CreatePolyhedraCommand(PolyhedraCenterMode::MetalCenters, entt::null).execute(*s);
    BoxEntity box = s->boxManager.createBox("Added box");
    {
        std::unique_lock hold(s->lock);
        box.setLength(0.5, 0.5, 0.5);
    }
    sortPoolsIfRequested(*s);
    const Glb glb = glbOf(s, &after);
    EXPECT_NE(before, after);
    const EntityLists::List polyhedra = s->entityLists.copyOf(&EntityLists::allPolyhedra);
    ASSERT_FALSE(polyhedra.empty());
    const std::vector<model3dtest::UsdPrim> prims = usdOf(s);
    std::map<std::string, int> named;   // images of one site share its polyhedron's name
    for (const entt::entity polyhedron : polyhedra)
        ++named[tagOf(*s, polyhedron)];
    for (const auto& [name, count] : named) {
        SCOPED_TRACE(name);
        const std::map<std::string, int> octahedra{{"Cylinder", 12 * count}, {"Mesh", count}, {"Sphere", 6 * count}};
        EXPECT_EQ(nodeKinds(glb, name), octahedra);
        EXPECT_EQ(primKinds(prims, name), octahedra);
    }
    // The first octahedron's faces: eight triangles, in the polyhedron's colour at its opacity.
    const std::string first = tagOf(*s, polyhedra.front());
    const json& d = glb.document;
    for (const json& mesh : d["meshes"]) {
        if (mesh["name"] != first)
            continue;
        const json& primitive = mesh["primitives"][0];
        EXPECT_EQ(d["accessors"][primitive["indices"].get<int>()]["count"], 24);
        const json& material = d["materials"][primitive["material"].get<int>()];
        ColorRgba colour;
        {
            std::shared_lock hold(s->lock);
            colour = PolyhedronEntity(s.get(), polyhedra.front()).getColor();
        }
        ASSERT_LT(colour.a, 1.0f);
        EXPECT_EQ(material["alphaMode"], "BLEND");
        EXPECT_NEAR(material["pbrMetallicRoughness"]["baseColorFactor"][3].get<float>(), colour.a, 1e-6f);
        EXPECT_NEAR(material["pbrMetallicRoughness"]["baseColorFactor"][0].get<float>(), srgbToLinear(colour.r), 1e-3f);
    }
    EXPECT_EQ(nodeKinds(glb, "Added box"), (std::map<std::string, int>{{"Cylinder", 12}, {"Sphere", 8}}));
    EXPECT_EQ(primKinds(prims, "Added box"), (std::map<std::string, int>{{"Cylinder", 12}, {"Sphere", 8}}));
}

// Paracetamol as the program opens it, with the unit-cell box and lattice vectors, and a line:
// all three reach the model; with the boxes switch off the box is left out and the rest stays.
TEST(DrawnModel3dScene, CellBoxLineAndVectorsOfParacetamolFollowTheSwitches)
{
    StructureList list;
    const std::shared_ptr<Structure> s = importReal(list, "cif/cod_molecular/paracetamol.cif");
    ASSERT_TRUE(s);
    // The unit-cell objects of the program's import step (made here when no step is wired).
    if (s->entityLists.copyOf(&EntityLists::allVectors).empty()) {
        ImportViewDefaults defaults;
        defaults.createUnitCellBox = true;
        defaults.createUnitCellVectors = true;
        defaults.createUnitCellLabels = false;
        UnitCellAxesCommand(defaults).execute(*s);
    }
    const LineEntity line = s->lineManager.createLine({0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {0.1f, 0.8f, 0.2f, 1.0f}, 0.05f);
    sortPoolsIfRequested(*s);
    const std::string lineName = tagOf(*s, line.entity);
    ASSERT_EQ(s->entityLists.copyOf(&EntityLists::allVectors).size(), 3u);
    ASSERT_EQ(s->entityLists.copyOf(&EntityLists::allBoxes).size(), 1u);

    Glb glb = glbOf(s);
    std::vector<model3dtest::UsdPrim> prims = usdOf(s);
    EXPECT_EQ(nodeKinds(glb, "Unit Cell"), (std::map<std::string, int>{{"Cylinder", 12}, {"Sphere", 8}}));
    EXPECT_EQ(primKinds(prims, "Unit Cell"), (std::map<std::string, int>{{"Cylinder", 12}, {"Sphere", 8}}));
    EXPECT_EQ(nodeKinds(glb, lineName), (std::map<std::string, int>{{"Cylinder", 1}}));
    for (const char* axis : {"a", "b", "c"}) {
        const std::string name = std::string("Lattice Vector ") + axis;
        EXPECT_EQ(nodeKinds(glb, name), (std::map<std::string, int>{{"Cone", 1}, {"Cylinder", 1}})) << name;
        EXPECT_EQ(primKinds(prims, name), (std::map<std::string, int>{{"Cone", 1}, {"Cylinder", 1}})) << name;
    }
    // The line's cylinder: its colour, 2 Å long between its end points.
    for (const json& node : glb.document["nodes"]) {
        if (node["name"] != lineName)
            continue;
        const json& mesh = glb.document["meshes"][node["mesh"].get<int>()];
        const json& colour = glb.document["materials"][mesh["primitives"][0]["material"].get<int>()];
        EXPECT_NEAR(colour["pbrMetallicRoughness"]["baseColorFactor"][1].get<float>(), srgbToLinear(0.8f), 1e-2f);
        EXPECT_NEAR(node["translation"][0].get<float>(), 1.0f, 1e-4f);
        EXPECT_NEAR(node["scale"][2].get<float>(), 2.0f, 1e-4f);
    }

    {
        std::unique_lock hold(s->lock);
        getSceneContext(*s).visibility &= ~static_cast<std::uint32_t>(Scene::VisibilityBit::Boxes);
    }
    glb = glbOf(s);
    EXPECT_TRUE(nodeKinds(glb, "Unit Cell").empty());
    EXPECT_EQ(nodeKinds(glb, lineName), (std::map<std::string, int>{{"Cylinder", 1}}));
    EXPECT_EQ(nodeKinds(glb, "Lattice Vector a"), (std::map<std::string, int>{{"Cone", 1}, {"Cylinder", 1}}));
}

namespace {

// A 16³ grid 0.5 Å apart: a positive Gaussian blob round (2, 4, 4) and a negative one round
// (6, 4, 4), iso value 0.5, translucent, its positive and negative colours red and blue.
entt::entity addBlobs(Structure& s)
{
    const SurfaceEntity made = s.surfaceManager.createSurface();
    {
        std::unique_lock hold(s.lock);
        SurfaceEntity surface(&s, made.entity);
        constexpr std::uint32_t n = 16;
        surface.setGridSize(n, n, n);
        Scene::SurfaceGridVectorsComponent& steps = surface.getGridVectors();
        for (int i = 0; i < 9; ++i)
            steps.m[i] = i % 4 == 0 ? 0.5 : 0.0;
        std::vector<double>& data = surface.getData();
        data.clear();
        const auto blob = [](double x, double y, double z, double cx) {
            return std::exp(-((x - cx) * (x - cx) + (y - 4) * (y - 4) + (z - 4) * (z - 4)) / 2.0);
        };
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < n; ++j)
                for (std::uint32_t k = 0; k < n; ++k)
                    data.push_back(blob(0.5 * i, 0.5 * j, 0.5 * k, 2.0) - blob(0.5 * i, 0.5 * j, 0.5 * k, 6.0));
        surface.updateModelMatrix();
        SurfaceEntity::setIsoValue(s.registry, made.entity, 0.5f);
        SurfaceEntity::setOpacity(s.registry, made.entity, 0.6f);
        surface.setColors({1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    }
    EntityHandle(&s, made.entity).setTag("Blobs");   // takes the lock
    requestPoolResort(s);
    sortPoolsIfRequested(s);
    return made.entity;
}

struct Orientation {
    std::size_t vertices = 0, triangles = 0;
    std::size_t outwardNormals = 0, outwardTriangles = 0;
};

// How many normals and triangles (by their winding) face away from the centre.
Orientation orientation(const std::vector<float>& p, const std::vector<float>& normals, const std::vector<std::uint32_t>& index,
                        const float (&centre)[3])
{
    Orientation o;
    o.vertices = p.size() / 3;
    for (std::size_t v = 0; v < p.size(); v += 3) {
        const float out = normals[v] * (p[v] - centre[0]) + normals[v + 1] * (p[v + 1] - centre[1]) +
                          normals[v + 2] * (p[v + 2] - centre[2]);
        o.outwardNormals += out > 0.0f ? 1 : 0;
    }
    o.triangles = index.size() / 3;
    for (std::size_t t = 0; t < index.size(); t += 3) {
        const float* a = &p[3 * index[t]];
        const float* b = &p[3 * index[t + 1]];
        const float* c = &p[3 * index[t + 2]];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        const float out = n[0] * (a[0] - centre[0]) + n[1] * (a[1] - centre[1]) + n[2] * (a[2] - centre[2]);
        o.outwardTriangles += out > 0.0f ? 1 : 0;
    }
    return o;
}

} // namespace

TEST(DrawnModel3dScene, SurfaceLevelsWithTheirColoursCopiesAndInverseNormals)
{
    scenetest::Document document;
    const std::shared_ptr<Structure> s = document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    const entt::entity surface = addBlobs(*s);
    const float positiveCentre[3] = {2, 4, 4}, negativeCentre[3] = {6, 4, 4};
    struct Level { const char* name; const float (&centre)[3]; float red, blue; };
    const Level levels[] = {{"Blobs", positiveCentre, 1.0f, 0.0f}, {"Blobs negative", negativeCentre, 0.0f, 1.0f}};

    for (const bool inverse : {false, true}) {
        SCOPED_TRACE(inverse ? "inverse" : "default");
        {
            std::unique_lock hold(s->lock);
            SurfaceEntity(s.get(), surface).setMode(inverse ? 1 : 0);
        }
        const Glb glb = glbOf(s);
        const json& d = glb.document;
        for (const Level& level : levels) {
            SCOPED_TRACE(level.name);
            EXPECT_EQ(nodeKinds(glb, level.name), (std::map<std::string, int>{{"Mesh", 1}}));
            for (const json& mesh : d["meshes"]) {
                if (mesh["name"] != level.name)
                    continue;
                const json& primitive = mesh["primitives"][0];
                const std::vector<float> p = model3dtest::glbFloats(glb, primitive["attributes"]["POSITION"].get<int>());
                const std::vector<float> n = model3dtest::glbFloats(glb, primitive["attributes"]["NORMAL"].get<int>());
                const std::vector<std::uint32_t> index = model3dtest::glbIndices(glb, primitive["indices"].get<int>());
                const Orientation o = orientation(p, n, index, level.centre);
                ASSERT_GT(o.triangles, 50u);
                // Shared vertices: a closed surface has about half as many vertices as triangles.
                EXPECT_LT(o.vertices, o.triangles);
                EXPECT_EQ(o.outwardNormals, inverse ? 0u : o.vertices);
                EXPECT_EQ(o.outwardTriangles, inverse ? 0u : o.triangles);
                const json& material = d["materials"][primitive["material"].get<int>()];
                const json& factor = material["pbrMetallicRoughness"]["baseColorFactor"];
                EXPECT_FLOAT_EQ(factor[0].get<float>(), level.red);
                EXPECT_FLOAT_EQ(factor[2].get<float>(), level.blue);
                EXPECT_NEAR(factor[3].get<float>(), 0.6f, 1e-6f);
                EXPECT_EQ(material["alphaMode"], "BLEND");
            }
        }
        // The same normals in the USD text.
        for (const model3dtest::UsdPrim& prim : usdOf(s)) {
            if (prim.type != "Mesh")
                continue;
            const std::vector<double> points = model3dtest::usdNumbers(prim, "point3f[] points");
            const std::vector<double> normals = model3dtest::usdNumbers(prim, "normal3f[] normals");
            ASSERT_EQ(points.size(), normals.size()) << prim.name;
            const float* centre = prim.name == "Blobs" ? positiveCentre : negativeCentre;
            std::size_t outward = 0;
            for (std::size_t v = 0; v < points.size(); v += 3)
                outward += normals[v] * (points[v] - centre[0]) + normals[v + 1] * (points[v + 1] - centre[1])
                        + normals[v + 2] * (points[v + 2] - centre[2]) > 0.0 ? 1 : 0;
            EXPECT_EQ(outward, inverse ? 0u : points.size() / 3) << prim.name;
        }
    }

    // Repeated twice along the first axis: a copy of each level one cell (16 steps, 8 Å) on.
    {
        std::unique_lock hold(s->lock);
        SurfaceEntity(s.get(), surface).setRepeat({0, 2, 0, 1, 0, 1, 0, 0});
    }
    const Glb glb = glbOf(s);
    std::vector<float> shifts;
    for (const json& node : glb.document["nodes"])
        if (node["name"] == "Blobs")
            shifts.push_back(node["translation"][0].get<float>());
    EXPECT_EQ(shifts, (std::vector<float>{0.0f, 8.0f}));
    // Hidden surfaces are left out.
    {
        std::unique_lock hold(s->lock);
        getSceneContext(*s).visibility &= ~static_cast<std::uint32_t>(Scene::VisibilityBit::Surfaces);
    }
    EXPECT_TRUE(nodeKinds(glbOf(s), "Blobs").empty());
}
