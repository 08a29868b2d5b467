// USDA text of small structures: the layer's metadata, prim counts, a sphere's radius and
// translation, unique prim names; the size limit.
#include "io/document/model3d/UsdaWriter.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/TextLines.h"
#include "io/document/model3d/Model3dFiles.h"
#include "io/document/model3d/Model3dFixture.h"

using namespace model3dtest;

namespace {

// The tests write scenes as USDA text and look for prims and attributes in it, by plain search, by
// a regular expression or through usdPrims. This helper collects and writes a structure and
// returns the text. It takes the caller's model so that a test can compare the text with that same
// structure. Tests of limits, repeated names and meshes call writeUsda directly.
std::string writeFixture(Model& model)
{
    Model3dScene scene;
    EXPECT_EQ(collectModel3dScene(*model.structure, scene, kUsdaMinimumBytesPerShape), Model3dStatus::Ok);
    std::vector<char> bytes;
    EXPECT_EQ(writeUsda(scene, bytes), Model3dStatus::Ok);
    return std::string(bytes.begin(), bytes.end());
}


} // namespace

TEST(UsdaWriter, PrimsOfEachFixture)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Model model(c.fixture);
        const std::string text = writeFixture(model);
        // Searching backwards from position 0 can only match at the very start, so this requires
        // the header to come first.
        EXPECT_EQ(text.rfind("#usda 1.0\n", 0), 0u);
        EXPECT_NE(text.find("metersPerUnit = 1e-10"), std::string::npos);
        EXPECT_NE(text.find("upAxis = \"Z\""), std::string::npos);
        EXPECT_EQ(testtext::occurrences(text, "def Sphere "), c.counts.spheres);
        EXPECT_EQ(testtext::occurrences(text, "def Cylinder "), c.counts.cylinders);
        EXPECT_EQ(testtext::occurrences(text, "{"), testtext::occurrences(text, "}"));
    }
}

TEST(UsdaWriter, SphereRadiusAndTranslate)
{
    Model model(Fixture::OneAtom);
    const std::string text = writeFixture(model);
    std::smatch m;
    // Only white space may stand between the radius and the translation, so the pattern also fixes
    // the order of these two attributes.
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(def Sphere "C1"\s*\{\s*double radius = ([-0-9.e]+)\s*)"
                                                      R"(double3 xformOp:translate = \(([^)]*)\))")));
    // The radius is written as the sphere's own attribute here, where the GLB file puts it in the
    // node's scale.
    EXPECT_FLOAT_EQ(std::stof(m[1].str()), model.atomRadius());
    EXPECT_EQ(m[2].str(), "1, 2, 3");
}

TEST(UsdaWriter, BondHalvesGetUniqueNames)
{
    Model model(Fixture::TwoColouredBond);
    const std::string text = writeFixture(model);
    // The bond's name A1-A2 has a hyphen, which a prim name cannot hold, so it becomes an
    // underscore; the second half then needs a suffix to stay unique.
    EXPECT_NE(text.find("def Cylinder \"A1_A2\""), std::string::npos);
    EXPECT_NE(text.find("def Cylinder \"A1_A2_2\""), std::string::npos);
    EXPECT_NE(text.find("double height = 1\n"), std::string::npos);
}

TEST(UsdaWriter, Identifiers)
{
    // A character that is not allowed becomes one underscore, and a leading digit gets an
    // underscore before it instead of being replaced.
    const std::pair<const char*, const char*> cases[] = {
        {"O1", "O1"}, {"Fe2+", "Fe2_"}, {"1H", "_1H"}, {"", "_"}, {"C 1\"x", "C_1_x"},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(usdIdentifier(name), id) << name;
}

TEST(UsdaWriter, RefusesAModelPastTheLimit)
{
    Model model(Fixture::BondedPair);
    Model3dScene scene;
    ASSERT_EQ(collectModel3dScene(*model.structure, scene, kUsdaMinimumBytesPerShape), Model3dStatus::Ok);
    std::vector<char> bytes;
    ASSERT_EQ(writeUsda(scene, bytes), Model3dStatus::Ok);
    const std::uint64_t size = bytes.size();
    // The limit is inclusive: a text of exactly that size still passes.
    EXPECT_EQ(writeUsda(scene, bytes, size), Model3dStatus::Ok);
    EXPECT_EQ(writeUsda(scene, bytes, size - 1), Model3dStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
}

TEST(UsdaWriter, RepeatedNamesStayUniqueAgainstExistingSuffixes)
{
    Model3dScene scene;
    // The shapes below refer to colour 0, so the scene needs one entry.
    scene.colours.push_back({1, 1, 1, 1});
    // The second C takes C_2, so the shape really named C_2 must move on to C_2_2, and the third C
    // skips to C_3.
    for (const char* name : {"C", "C", "C_2", "C", ""})
        scene.shapes.push_back(Model3dShape{Model3dShapeKind::Sphere, 0, name, {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});
    std::vector<char> bytes;
    ASSERT_EQ(writeUsda(scene, bytes), Model3dStatus::Ok);
    const std::string text(bytes.begin(), bytes.end());
    // The closing quote and line end keep the search for C from also counting C_2 or C_3.
    for (const char* prim : {"\"C\"", "\"C_2\"", "\"C_2_2\"", "\"C_3\"", "\"_\""})
        EXPECT_EQ(testtext::occurrences(text, std::string("def Sphere ") + prim + "\n"), 1u) << prim;
}

TEST(UsdaWriter, ConePrimAndAMeshPrimPerCopy)
{
    std::vector<char> bytes;
    ASSERT_EQ(writeUsda(coneAndMeshes(), bytes), Model3dStatus::Ok);
    const std::vector<UsdPrim> prims = usdPrims(std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(prims.size(), 3u);   // the broken mesh is left out
    EXPECT_EQ(prims[0].type, "Cone");
    // The cone's height comes from its z scale of 0.4 and its radius from the x and y scale of
    // 0.2.
    EXPECT_NE(prims[0].body.find("double height = 0.4\n"), std::string::npos);
    EXPECT_NE(prims[0].body.find("double radius = 0.2\n"), std::string::npos);
    EXPECT_EQ(prims[0].body.find("doubleSided"), std::string::npos);
    // Each copy is a full prim with its own points and indices, unlike the GLB file, where copies
    // share a mesh.
    for (int i : {1, 2}) {
        const UsdPrim& mesh = prims[static_cast<std::size_t>(i)];
        EXPECT_EQ(mesh.type, "Mesh");
        EXPECT_EQ(usdNumbers(mesh, "int[] faceVertexCounts"), (std::vector<double>{3, 3, 3, 3}));
        EXPECT_EQ(usdNumbers(mesh, "int[] faceVertexIndices"), (std::vector<double>{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}));
        EXPECT_EQ(usdNumbers(mesh, "point3f[] points"), (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
        EXPECT_EQ(usdNumbers(mesh, "normal3f[] normals").size(), 12u);
        // The opacity is the alpha of the mesh's colour, given once for the whole mesh.
        EXPECT_EQ(usdNumbers(mesh, "float[] primvars:displayOpacity"), (std::vector<double>{0.5}));
        EXPECT_NE(mesh.body.find("uniform bool doubleSided = 1"), std::string::npos);
    }
    EXPECT_EQ(prims[1].name, "Faces");
    // Both copies carry the mesh's name, so the second gets a suffix just as repeated shapes do.
    EXPECT_EQ(prims[2].name, "Faces_2");
    EXPECT_NE(prims[2].body.find("double3 xformOp:translate = (5, 0, 0)"), std::string::npos);
}
