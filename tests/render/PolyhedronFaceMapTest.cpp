// Face buffer bytes of polyhedra: fans, restarts, index widths, f16 vertices.
#include "render/PolyhedronFaceMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vulkan/resources/GpuBufferClasses.h"

using namespace Tolmerand::Vulkan;

namespace {

// A hull of one regular m-gon in the z = 1 plane.
Scene::PolyhedronHullComponent polygon(int m)
{
    Scene::PolyhedronHullComponent hull;
    hull.status = Scene::HullStatus::Built;
    Scene::HullFace face;
    for (int i = 0; i < m; ++i) {
        const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(m);
        hull.vertices.push_back({std::cos(t), std::sin(t), 1.0f});
        face.indices.push_back(static_cast<std::uint16_t>(i));
    }
    face.normal[2] = 1.0f;
    hull.faces.push_back(face);
    return hull;
}

template<typename T>
std::vector<std::uint32_t> indices(const PolyhedronFaceBytes& b)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < b.indexCount; ++i) {
        T v;
        std::memcpy(&v, b.bytes.data() + 56 + i * sizeof(T), sizeof(T));
        out.push_back(v);
    }
    return out;
}

PolyhedronFaceBytes build(const Scene::PolyhedronHullComponent& hull, bool uint8, bool f16, bool flat = true)
{
    PolyhedronFaceInput in;
    in.hull = &hull;
    in.colour[3] = 1.0f;
    in.entity = 42;
    in.renderFlags = 5;
    in.flat = flat;
    in.uint8Indices = uint8;
    in.float16 = f16;
    return buildPolyhedronFaceBytes(in);
}

} // namespace

TEST(PolyhedronFaceBytes, FansAndRestarts)
{
    const auto hexagon = build(polygon(6), false, false);
    EXPECT_EQ(hexagon.vertexCount, 8u); // centre, six corners, the first corner again
    EXPECT_EQ(indices<std::uint16_t>(hexagon), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    const auto square = build(polygon(4), false, false);
    EXPECT_EQ(square.vertexCount, 4u);
    EXPECT_EQ(indices<std::uint16_t>(square), (std::vector<std::uint32_t>{0, 1, 2, 0xFFFF, 0, 2, 3}));

    // Two faces: a restart between them; the second face's indices continue the count.
    Scene::PolyhedronHullComponent two = polygon(3);
    two.faces.push_back(two.faces[0]);
    Scene::HullFace tooSmall;
    tooSmall.indices = {0, 1};
    two.faces.push_back(tooSmall);
    EXPECT_EQ(indices<std::uint8_t>(build(two, true, false)), (std::vector<std::uint32_t>{0, 1, 2, 0xFF, 3, 4, 5}));

    // Header: draw command, entity and flags; vertex offset a multiple of 4.
    std::uint32_t word[5];
    std::memcpy(word, hexagon.bytes.data(), 20);
    EXPECT_EQ(word[0], 8u);
    EXPECT_EQ(word[1], 1u);
    EXPECT_EQ(word[2], 28u);   // byte 56 in 16-bit indices: the index buffer is bound at byte 0
    EXPECT_EQ(build(polygon(6), true, false).bytes[8], 56u);
    std::memcpy(word, hexagon.bytes.data() + 48, 8);
    EXPECT_EQ(word[0], 5u);
    EXPECT_EQ(word[1], 42u);
    EXPECT_EQ(hexagon.vertexOffset % 4, 0u);
    EXPECT_EQ(hexagon.bytes.size(), hexagon.vertexOffset + 8 * 24u);
    // The fan centre carries the face normal; smooth corners the unit position.
    const auto smooth = build(polygon(6), false, false, false);
    float v[6];
    std::memcpy(v, smooth.bytes.data() + smooth.vertexOffset, 24);
    EXPECT_FLOAT_EQ(v[5], 1.0f);
    std::memcpy(v, smooth.bytes.data() + smooth.vertexOffset + 24, 24);
    EXPECT_NEAR(v[3], 1.0f / std::sqrt(2.0f), 1e-6f);
}

TEST(PolyhedronFaceBytes, IndexWidthsAndHalfFloats)
{
    // 254 vertices fit 8-bit indices (0xFF is the restart); 255 need 16 bits. A triangle adds 3
    // vertices, a square 4: 254 = 82 × 3 + 2 × 4, 255 = 85 × 3.
    struct Case { std::size_t triangles, squares; bool uint8; std::uint32_t vertices, type; };
    const Case cases[] = {
        {82, 2, true, 254, VK_INDEX_TYPE_UINT8_EXT},
        {85, 0, true, 255, VK_INDEX_TYPE_UINT16},
        {82, 2, false, 254, VK_INDEX_TYPE_UINT16}, // no 8-bit support on the device
    };
    for (const Case& c : cases) {
        Scene::PolyhedronHullComponent hull;
        hull.status = Scene::HullStatus::Built;
        hull.vertices = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
        Scene::HullFace triangle, square;
        triangle.indices = {0, 1, 2};
        square.indices = {0, 1, 3, 2};
        hull.faces.assign(c.triangles, triangle);
        hull.faces.insert(hull.faces.end(), c.squares, square);
        const auto bytes = build(hull, c.uint8, false);
        EXPECT_EQ(bytes.vertexCount, c.vertices);
        EXPECT_EQ(bytes.indexType, c.type) << c.vertices;
    }
    const auto half = build(polygon(5), true, true);
    EXPECT_EQ(half.vertexOffset % 4, 0u);
    EXPECT_EQ(half.bytes.size() - half.vertexOffset, 7 * 12u); // six f16 per vertex
    std::uint16_t z;
    std::memcpy(&z, half.bytes.data() + half.vertexOffset + 4, 2);
    EXPECT_EQ(z, toHalf(1.0f));
}
