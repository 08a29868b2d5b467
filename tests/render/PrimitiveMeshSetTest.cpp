// Primitive mesh library: the mesh table by quality, float16 formats, encodings, duplicates.
#include "render/PrimitiveMeshSet.h"

#include <gtest/gtest.h>

using namespace Tolmerand::Vulkan;

namespace {

// Counts vertices as the span between the lowest and highest index, which is right only while a
// mesh uses a contiguous block. An id missing from the format's array throws in at().
std::size_t verticesOf(const PrimitiveMeshSet& set, std::uint32_t id, MeshFormat format)
{
    const MeshFormatArray& array = set.arrays[PrimitiveMeshSet::arrayOf(static_cast<std::uint32_t>(format))];
    const MeshRange range = array.ranges.at(id);
    std::uint32_t lo = 0xffffffffu, hi = 0;
    for (std::uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i) {
        lo = std::min<std::uint32_t>(lo, array.indices[i]);
        hi = std::max<std::uint32_t>(hi, array.indices[i]);
    }
    // Without this check an empty range would wrap around to 2, from 0 − 0xffffffff + 1.
    return range.indexCount ? hi - lo + 1 : 0;
}

} // namespace

TEST(PrimitiveMeshSet, SphereAndCylinderTableByQuality)
{
    PrimitiveMeshSet set;
    buildPrimitiveMeshes(set, false, 2);
    const std::size_t sphereVertices[4] = {6, 18, 66, 258};
    const std::uint32_t sphereTriangles[4] = {8, 32, 128, 512};
    // Sphere ids run from 4 to 7 and cylinder ids from 8 to 11, coarsest first.
    for (std::uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(verticesOf(set, 4 + level, MeshFormat::PackedSphere), sphereVertices[level]);
        EXPECT_EQ(set.find(4 + level).indexCount, 3 * sphereTriangles[level]);
    }
    const unsigned segments[4] = {6, 9, 12, 18};
    for (std::uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(verticesOf(set, 8 + level, MeshFormat::PackedCylinder), 4 * segments[level]);
        EXPECT_EQ(set.find(8 + level).indexCount, 12 * segments[level] - 12);
    }
    // One byte per level, with the coarsest in the highest byte.
    EXPECT_EQ(set.cylinderSegments, (6u << 24) | (9u << 16) | (12u << 8) | 18u);
    // Level 3 is built first, so it opens its array.
    EXPECT_EQ(set.find(7).firstIndex, 0u);
    EXPECT_EQ(set.find(7).vertexOffset, 0);
    // Unlike ranges.at(), find() answers an unknown id with an empty range.
    EXPECT_EQ(set.find(99).indexCount, 0u);

    // Building again must replace the old meshes: the byte total below, at 4 bytes a vertex, has
    // room for just the four new spheres. Their counts need not follow the octahedron: 2562 is 10
    // × 4⁴ + 2, as for a subdivided icosahedron.
    buildPrimitiveMeshes(set, false, 4);
    EXPECT_EQ(verticesOf(set, 7, MeshFormat::PackedSphere), 2562u);
    EXPECT_EQ(set.find(7).indexCount, 15360u);
    EXPECT_EQ(set.arrays[4].vertices.size(), 4u * (2562 + 642 + 66 + 18));
}

TEST(PrimitiveMeshSet, Float16SelectsHalfFormats)
{
    PrimitiveMeshSet set;
    buildPrimitiveMeshes(set, true, 2);
    EXPECT_TRUE(set.arrays[0].vertices.empty());
    EXPECT_TRUE(set.arrays[1].vertices.empty());
    EXPECT_TRUE(set.arrays[0].indices.empty());
    // Four vertices per segment at 8 bytes each: 8 × 368 = 2944. The full-float build below needs
    // 12 bytes each, 4416 in all.
    EXPECT_EQ(set.arrays[2].vertices.size(), 8u * 4u * (10 + 16 + 26 + 40));
    for (std::uint32_t id = 16; id <= 24; ++id)
        EXPECT_TRUE(set.arrays[3].ranges.count(id)) << id;

    // Switching back on the same set must also empty the half-float array.
    buildPrimitiveMeshes(set, false, 2);
    EXPECT_TRUE(set.arrays[2].vertices.empty());
    EXPECT_EQ(set.arrays[0].vertices.size(), 12u * 4u * (10 + 16 + 26 + 40));
    EXPECT_EQ(set.find(24).indexCount, 456u);
}

TEST(PrimitiveMeshSet, VertexEncodings)
{
    // The upper 16 bits hold z mapped from −1..1 to 0..65535. Zero falls on 32767.5 and is cut to
    // 32767; the lower half, the angle, reads the same for −x.
    EXPECT_EQ(encodePackedSphere(-1.0f, 0.0f, 0.0f), (32767u << 16) | 32767u);
    EXPECT_EQ(encodePackedSphere(0.0f, 0.0f, 1.0f) >> 16, 65535u);
    EXPECT_EQ(encodePackedSphere(0.0f, 0.0f, -1.0f) >> 16, 0u);
    // +x lands on s/2, −x wraps from s to 0; top and cap bits.
    EXPECT_EQ(encodePackedCylinder(1.0f, 0.0f, -0.5f, 0.0f, 12) & 0x3f, 6);
    EXPECT_EQ(encodePackedCylinder(-1.0f, 0.0f, -0.5f, 0.0f, 12) & 0x3f, 0);
    // The step around the axis sits in the low six bits, below the two flags: 6 + 64 + 128 = 198.
    EXPECT_EQ(encodePackedCylinder(1.0f, 0.0f, 0.5f, 1.0f, 12), 6 | 0x40 | 0x80);
}

TEST(PrimitiveMeshSet, DuplicateIdKeepsFirstMesh)
{
    PrimitiveMeshSet set;
    buildPrimitiveMeshes(set, false, 2);
    const std::size_t bytes = set.arrays[4].vertices.size();
    const std::uint32_t segments = set.cylinderSegments;
    const std::uint32_t code = 0;
    const std::uint16_t indices[3] = {0, 0, 0};
    // Ids 7 and 8 already belong to the finest sphere and the coarsest cylinder. Both calls must
    // leave the set as it was, including the packed segment counts.
    set.addMesh(&code, 4, indices, 3, 16, 7);
    set.addMesh(&code, 1, indices, 3, 32, 8);
    EXPECT_EQ(set.arrays[4].vertices.size(), bytes);
    EXPECT_EQ(set.cylinderSegments, segments);
}
