// GLB files of small structures: header and chunks, the JSON chunk's nodes, accessors and
// buffer, the sphere's vertices in the binary chunk; the size limit.
#include "io/document/model3d/GlbWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "io/document/model3d/Model3dFiles.h"
#include "io/document/model3d/Model3dFixture.h"

using namespace model3dtest;
using nlohmann::json;

namespace {

// These tests turn scenes into GLB bytes with writeGlb, split them again with parseGlb and check
// the JSON against the binary chunk. A check follows the file's own indices: node to mesh, mesh to
// primitive, primitive to accessor and material, accessor to buffer view, view to bytes.
// writeFixture runs collecting, writing and parsing for a built structure, while the tests of
// limits and of hand-built scenes call writeGlb themselves. Its checks do not stop a test, so
// callers look at the document before indexing into it.
Glb writeFixture(Fixture fixture, std::vector<char>& bytes)
{
    Model model(fixture);
    Model3dScene scene;
    EXPECT_EQ(collectModel3dScene(*model.structure, scene, kGlbMinimumBytesPerShape), Model3dStatus::Ok);
    EXPECT_EQ(writeGlb(scene, bytes), Model3dStatus::Ok);
    return parseGlb(bytes);
}

} // namespace

TEST(GlbWriter, ContainerNodesAccessorsAndBuffer)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes;
        const Glb glb = writeFixture(c.fixture, bytes);
        const json& d = glb.document;
        // parseGlb hands back a null document for a broken container and a discarded one for bad
        // JSON. Both end the test here, since a missing key must not be looked up in a const json.
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d["asset"]["version"], "2.0");
        // TwoColouredBond, for example, has 2 spheres and 2 cylinders, so 4 shapes and 5 nodes.
        const std::size_t shapes = c.counts.spheres + c.counts.cylinders;
        ASSERT_EQ(d["nodes"].size(), shapes + 1);   // the root and a node per shape
        EXPECT_EQ(d["nodes"][0]["children"].size(), shapes);
        EXPECT_EQ(d["materials"].size(), c.counts.colours);
        // parseGlb requires a chunk length divisible by 4, so this equality requires the same of
        // the buffer's length, with no padding left outside it.
        EXPECT_EQ(d["buffers"][0]["byteLength"].get<std::size_t>(), glb.bin.size());
        // Offsets divisible by 4 keep float data aligned even after a view of 16-bit indices: 3
        // indices take 6 bytes, so a view after them could start at 8 but not at 6.
        for (const json& view : d["bufferViews"]) {
            EXPECT_EQ(view["byteOffset"].get<std::size_t>() % 4, 0u);
            EXPECT_LE(view["byteOffset"].get<std::size_t>() + view["byteLength"].get<std::size_t>(), glb.bin.size());
        }
        // Node 0 is the root and has no mesh, so the walk starts at 1.
        for (std::size_t i = 1; i < d["nodes"].size(); ++i) {
            const int mesh = d["nodes"][i]["mesh"].get<int>();
            // In glTF the material hangs on the mesh's primitive, not on the node, so shapes of
            // one kind in two colours need two meshes.
            const int material = d["meshes"][mesh]["primitives"][0]["material"].get<int>();
            EXPECT_LT(material, static_cast<int>(d["materials"].size()));
        }
        // Every POSITION accessor's min and max are the bounds of its vertices, and every index
        // names one of them.
        for (const json& mesh : d["meshes"]) {
            const int position = mesh["primitives"][0]["attributes"]["POSITION"].get<int>();
            const std::vector<float> p = glbFloats(glb, position);
            const json& a = d["accessors"][position];
            const json& indices = d["accessors"][mesh["primitives"][0]["indices"].get<int>()];
            const json& view = d["bufferViews"][indices["bufferView"].get<int>()];
            EXPECT_EQ(indices["count"].get<std::size_t>() % 3, 0u);
            std::vector<std::uint16_t> index(indices["count"].get<std::size_t>());
            // The indices are read as 16-bit values from the view's offset alone, which relies on
            // the accessor starting at the first byte of its view.
            std::memcpy(index.data(), glb.bin.data() + view["byteOffset"].get<std::size_t>(), index.size() * 2);
            EXPECT_LT(*std::max_element(index.begin(), index.end()), a["count"].get<std::size_t>());
            for (int k = 0; k < 3; ++k) {
                // Component k of the packed vertices sits at k, k + 3, k + 6 and so on; for y that
                // is 1, 4, 7.
                float lo = p[static_cast<std::size_t>(k)], hi = lo;
                for (std::size_t v = static_cast<std::size_t>(k); v < p.size(); v += 3) {
                    lo = std::min(lo, p[v]);
                    hi = std::max(hi, p[v]);
                }
                // The comparison is exact, so the bounds must be printed with enough digits to
                // read back as the very same float.
                EXPECT_EQ(a["min"][k].get<float>(), lo);
                EXPECT_EQ(a["max"][k].get<float>(), hi);
            }
        }
    }
}

TEST(GlbWriter, SphereOnTheUnitSphereAndAtomNode)
{
    std::vector<char> bytes;
    // This model only supplies the expected radius. writeFixture builds its own from the same
    // fixture, so the two radii agree.
    Model model(Fixture::OneAtom);
    const float radius = model.atomRadius();
    const Glb glb = writeFixture(Fixture::OneAtom, bytes);
    const json& d = glb.document;
    ASSERT_TRUE(d.is_object());
    const json& node = d["nodes"][1];
    EXPECT_EQ(node["name"], "C1");
    EXPECT_EQ(node["translation"], json::array({1.0f, 2.0f, 3.0f}));
    // The mesh is a unit sphere and the atom's size lives in the node's scale, which lets atoms of
    // different radii use the same vertices.
    EXPECT_FLOAT_EQ(node["scale"][0].get<float>(), radius);
    // An unturned shape leaves the rotation out; glTF then takes the identity.
    EXPECT_FALSE(node.contains("rotation"));
    const int position = d["meshes"][node["mesh"].get<int>()]["primitives"][0]["attributes"]["POSITION"].get<int>();
    const std::vector<float> p = glbFloats(glb, position);
    // More than 100 floats means at least 34 vertices, so the loop below cannot pass by having
    // nothing to check.
    ASSERT_GT(p.size(), 100u);
    for (std::size_t v = 0; v < p.size(); v += 3)
        EXPECT_NEAR(std::sqrt(p[v] * p[v] + p[v + 1] * p[v + 1] + p[v + 2] * p[v + 2]), 1.0f, 1e-6f) << v / 3;
}

TEST(GlbWriter, TwoColouredBondHalvesUseTwoMaterials)
{
    std::vector<char> bytes;
    const Glb glb = writeFixture(Fixture::TwoColouredBond, bytes);
    const json& d = glb.document;
    // The root is followed by the two atoms as nodes 1 and 2 and the two bond halves as nodes 3
    // and 4; the indices below depend on that order.
    ASSERT_EQ(d["nodes"].size(), 5u);
    const auto materialOf = [&](int node) {
        return d["meshes"][d["nodes"][node]["mesh"].get<int>()]["primitives"][0]["material"].get<int>();
    };
    EXPECT_NE(materialOf(3), materialOf(4));
    EXPECT_EQ(materialOf(3), materialOf(1));   // the lower half in the colour of its atom
    EXPECT_NEAR(d["nodes"][3]["translation"][2].get<float>(), 0.5f, 1e-6f);
    EXPECT_NEAR(d["nodes"][4]["translation"][2].get<float>(), 1.5f, 1e-6f);
}

TEST(GlbWriter, RefusesAModelPastTheLimit)
{
    Model model(Fixture::BondedPair);
    Model3dScene scene;
    ASSERT_EQ(collectModel3dScene(*model.structure, scene, kGlbMinimumBytesPerShape), Model3dStatus::Ok);
    std::vector<char> bytes;
    ASSERT_EQ(writeGlb(scene, bytes), Model3dStatus::Ok);
    // The size of an unrestricted write serves as the limit below: exactly that many bytes pass,
    // one fewer is refused.
    const std::uint64_t size = bytes.size();
    EXPECT_EQ(writeGlb(scene, bytes, size), Model3dStatus::Ok);
    EXPECT_EQ(writeGlb(scene, bytes, size - 1), Model3dStatus::TooLarge);
    // The buffer held a complete file from the write before, so a refusal has to clear it rather
    // than leave old or partial bytes.
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(writeGlb(scene, bytes, 1000), Model3dStatus::TooLarge);   // stopped among the nodes
}

TEST(GlbWriter, EmptySceneLeavesOutEmptyArrays)
{
    std::vector<char> bytes;
    // glTF does not allow empty arrays, so a scene without shapes must drop these keys instead of
    // writing [].
    ASSERT_EQ(writeGlb(Model3dScene{}, bytes), Model3dStatus::Ok);
    // parseGlb expects the binary chunk's header here too, even though there are no vertices to
    // store.
    const Glb glb = parseGlb(bytes);
    ASSERT_TRUE(glb.document.is_object());
    EXPECT_EQ(glb.document["nodes"].size(), 1u);
    EXPECT_FALSE(glb.document.contains("meshes"));
    EXPECT_FALSE(glb.document.contains("materials"));
    EXPECT_FALSE(glb.document["nodes"][0].contains("children"));
}

TEST(GlbWriter, ConesAndMeshesWithTheirCopiesAndTranslucentMaterial)
{
    std::vector<char> bytes;
    ASSERT_EQ(writeGlb(coneAndMeshes(), bytes), Model3dStatus::Ok);
    const Glb glb = parseGlb(bytes);
    const json& d = glb.document;
    ASSERT_TRUE(d.is_object());
    // The root, the cone and two copies of the tetrahedron; the broken mesh is left out.
    ASSERT_EQ(d["nodes"].size(), 4u);
    EXPECT_EQ(d["nodes"][0]["children"].size(), 3u);
    // Both copies of the tetrahedron draw one mesh, so only the cone's and the tetrahedron's
    // remain.
    EXPECT_EQ(d["meshes"].size(), 2u);
    const json& cone = d["meshes"][d["nodes"][1]["mesh"].get<int>()];
    EXPECT_EQ(cone["name"], "Cone0");
    const std::vector<float> p = glbFloats(glb, cone["primitives"][0]["attributes"]["POSITION"].get<int>());
    for (std::size_t v = 0; v < p.size(); v += 3) {   // the base ring of radius 1 and the apex
        // The slant runs from radius 1 at z = -0.5 to radius 0 at z = 0.5, so radius plus z is 0.5
        // along it; at the apex that is 0 + 0.5.
        if (p[v + 2] > 0.0f)
            EXPECT_FLOAT_EQ(std::hypot(p[v], p[v + 1]) + p[v + 2], 0.5f) << v / 3;
        else
            EXPECT_FLOAT_EQ(p[v + 2], -0.5f) << v / 3;
    }
    for (const int node : {2, 3}) {
        EXPECT_EQ(d["nodes"][node]["name"], "Faces");
        EXPECT_EQ(d["nodes"][node]["mesh"], d["nodes"][2]["mesh"]);
    }
    // Each offset of a mesh becomes the translation of its own node, and the vertices stay as they
    // were.
    EXPECT_EQ(d["nodes"][3]["translation"], json::array({5.0f, 0.0f, 0.0f}));
    const json& faces = d["meshes"][d["nodes"][2]["mesh"].get<int>()]["primitives"][0];
    // The order of the indices must survive, because it decides which side of each triangle is the
    // front.
    EXPECT_EQ(glbIndices(glb, faces["indices"].get<int>()), (std::vector<std::uint32_t>{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}));
    EXPECT_EQ(glbFloats(glb, faces["attributes"]["NORMAL"].get<int>()).size(), 12u);
    const json& position = d["accessors"][faces["attributes"]["POSITION"].get<int>()];
    EXPECT_EQ(position["min"], json::array({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(position["max"], json::array({1.0f, 1.0f, 1.0f}));
    // The tetrahedron uses colour 1, whose alpha of 0.5 calls for blending and is carried as the
    // fourth base colour factor.
    const json& material = d["materials"][faces["material"].get<int>()];
    EXPECT_EQ(material["alphaMode"], "BLEND");
    EXPECT_EQ(material["doubleSided"], true);
    EXPECT_FLOAT_EQ(material["pbrMetallicRoughness"]["baseColorFactor"][3].get<float>(), 0.5f);
    EXPECT_FALSE(d["materials"][0].contains("doubleSided"));   // the opaque cone's
}

TEST(GlbWriter, MeshesCountAgainstTheLimit)
{
    const Model3dScene scene = coneAndMeshes();
    std::vector<char> bytes;
    ASSERT_EQ(writeGlb(scene, bytes), Model3dStatus::Ok);
    // bytes is both the output and the source of the limit; its size is taken before the call
    // refills it.
    EXPECT_EQ(writeGlb(scene, bytes, bytes.size()), Model3dStatus::Ok);
    EXPECT_EQ(writeGlb(scene, bytes, 100), Model3dStatus::TooLarge);   // refused before the unit meshes
    EXPECT_TRUE(bytes.empty());
}
