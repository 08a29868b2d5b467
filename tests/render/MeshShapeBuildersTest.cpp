// Shape builders: cap triangulations, subdivision counts, cylinder, torus and arrow meshes.
#include "render/MeshShapeBuilders.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tolmerand::Vulkan;

TEST(MeshShapeBuilders, CapTriangulationsOfSmallPolygons)
{
    // An n-gon gives n − 2 triangles: 2, 3 and 4 here. The lists are compared in order, so a
    // different but equally valid split also fails.
    struct Case { unsigned sides; std::vector<std::uint16_t> triangles; };
    const Case cases[] = {
        {4, {0, 1, 2, 2, 3, 0}},
        {5, {0, 1, 2, 2, 4, 0, 2, 3, 4}},
        {6, {0, 2, 3, 0, 1, 2, 3, 5, 0, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> out;
        appendCapTriangulation(out, c.sides);
        EXPECT_EQ(out, c.triangles) << c.sides << "-gon";
    }
    std::vector<std::uint16_t> none;
    triangulateFan(none, 0, 2, 6);
    EXPECT_TRUE(none.empty());
}

TEST(MeshShapeBuilders, SubdivisionSharesMidpoints)
{
    struct Case { unsigned levels; std::size_t vertices; std::size_t triangles; };
    // Each level splits a triangle into four and adds one vertex per edge. The octahedron has 8 ×
    // 3 / 2 = 12 edges, so level 1 has 6 + 12 = 18 vertices; unshared midpoints would add 24.
    for (const Case& c : {Case{0, 6, 8}, Case{1, 18, 32}, Case{2, 66, 128}, Case{3, 258, 512}}) {
        ShapeMesh mesh;
        buildBipyramid(mesh, 4, 1.0f);
        buildSubdividedSphere(mesh, c.levels);
        EXPECT_EQ(mesh.vertices.size() / 3, c.vertices) << c.levels;
        EXPECT_EQ(mesh.indices.size() / 3, c.triangles) << c.levels;
    }
    // The edge 3–1 is the same as 1–3, so the second call gets the stored 7 back, its own 9 is
    // ignored and the flag is reset to false.
    EdgeMidpointCache cache;
    bool inserted = false;
    EXPECT_EQ(cache.lookupOrInsert(7, 3, 1, inserted), 7);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(cache.lookupOrInsert(9, 1, 3, inserted), 7);
    EXPECT_FALSE(inserted);
}

TEST(MeshShapeBuilders, CylinderCountsAndConeApexNormals)
{
    for (std::uint16_t s : {4, 9, 18, 40}) {
        ShapeMesh mesh;
        // Each end has one ring for the side and one for the cap, which gives 4s vertices. The
        // side takes 6s indices and the caps 3(s − 2) each, so s = 4 needs 24 + 12 = 36. The final
        // true centres the mesh on z = 0.
        buildCylinderMesh(mesh, {s, 1, 1.0f, 1.0f, 1.0f, true});
        EXPECT_EQ(mesh.vertices.size() / 6, 4u * s);
        EXPECT_EQ(mesh.indices.size(), 12u * s - 12u);
        for (std::size_t f = 0; f < mesh.vertices.size(); f += 6)
            EXPECT_TRUE(mesh.vertices[f + 2] == -0.5f || mesh.vertices[f + 2] == 0.5f);
    }
    ShapeMesh cone;
    // Without centring the mesh starts at z = 0, which puts the apex at the full length of 2. The
    // ring keeps its eight vertices there, with normals along the axis.
    buildCylinderMesh(cone, {8, 1, 2.0f, 1.0f, 0.0f, false});
    for (std::size_t j = 8; j < 16; ++j) { // the top side ring collapses onto the apex
        const float* v = &cone.vertices[6 * j];
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[1], 0.0f);
        EXPECT_EQ(v[2], 2.0f);
        EXPECT_EQ(v[3], 0.0f);
        EXPECT_EQ(v[4], 0.0f);
        EXPECT_EQ(v[5], 1.0f);
    }
}

TEST(MeshShapeBuilders, TorusWeldsItsSeams)
{
    ShapeMesh torus;
    // 6 × 8 quads of two triangles make 288 indices. Repeating the first ring and column at the
    // seams would need 7 × 9 = 63 vertices.
    buildTorusMesh(torus, {6, 8, 1.0f, 0.25f});
    EXPECT_EQ(torus.vertices.size() / 6, 48u);
    EXPECT_EQ(torus.indices.size(), 288u);
    for (std::uint16_t index : torus.indices)
        EXPECT_LT(index, 48u);
}

TEST(MeshShapeBuilders, ArrowCountsAndExtent)
{
    ShapeMesh single;
    // Twice the counts of a closed 20-sided cylinder: 2 × 80 vertices and 2 × 228 indices.
    buildArrowMesh(single, {20, 1, 3.0f, 0.2f, 0.6f, 0.4f, false, false});
    EXPECT_EQ(single.vertices.size() / 6, 160u);
    EXPECT_EQ(single.indices.size(), 456u);
    float lo = 1e9f, hi = -1e9f;
    for (std::size_t f = 0; f < single.vertices.size(); f += 6) {
        lo = std::min(lo, single.vertices[f + 2]);
        hi = std::max(hi, single.vertices[f + 2]);
    }
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 3.0f);

    // The second head adds another 80 vertices and 228 indices, but the length stays 3 because the
    // heads lie within it.
    ShapeMesh both;
    buildArrowMesh(both, {20, 1, 3.0f, 0.2f, 0.6f, 0.4f, true, false});
    EXPECT_EQ(both.vertices.size() / 6, 240u);
    EXPECT_EQ(both.indices.size(), 684u);
    lo = 1e9f, hi = -1e9f;
    for (std::size_t f = 0; f < both.vertices.size(); f += 6) {
        lo = std::min(lo, both.vertices[f + 2]);
        hi = std::max(hi, both.vertices[f + 2]);
    }
    EXPECT_NEAR(lo, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(hi, 3.0f);
}
