#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "vulkan/resources/EmblemMask.h"
#include "vulkan/resources/MarchingCubesTable.h"

namespace Vk = Tolmerand::Vulkan;

namespace {

bool inside(unsigned configuration, int corner) { return ((configuration >> corner) & 1u) != 0; }

// The triangle edges of a row used by exactly one triangle: the patch's boundary on the faces.
std::set<std::pair<int, int>> boundary(const Vk::MarchingCubesTables& t, unsigned configuration)
{
    std::map<std::pair<int, int>, int> uses;
    for (int k = 0; k < t.triangleCounts[configuration]; ++k)
        for (int v = 0; v < 3; ++v) {
            int a = t.triangles[configuration][3 * k + v], b = t.triangles[configuration][3 * k + (v + 1) % 3];
            if (a > b)
                std::swap(a, b);
            ++uses[{a, b}];
        }
    std::set<std::pair<int, int>> out;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            out.insert(edge);
    return out;
}

} // namespace

// Every row against the cube: the mask is the set of edges whose corners differ, each such edge
// is used and no other, counts match the rows, rows end in -1, and triangles face the outside.
TEST(MarchingCubesTable, RowsFollowFromTheCornerStates)
{
    const Vk::MarchingCubesTables& t = Vk::marchingCubesTables();
    for (unsigned c = 0; c < 256; ++c) {
        uint16_t mask = 0;
        for (int e = 0; e < 12; ++e)
            if (inside(c, t.edgeCorners[e][0]) != inside(c, t.edgeCorners[e][1]))
                mask = static_cast<uint16_t>(mask | (1u << e));
        ASSERT_EQ(t.edges[c], mask) << c;
        ASSERT_LE(t.triangleCounts[c], 5) << c;
        uint16_t used = 0;
        const int n = 3 * t.triangleCounts[c];
        double facing = 0.0;
        for (int i = 0; i < 16; ++i) {
            if (i >= n) {
                ASSERT_EQ(t.triangles[c][i], -1) << c;
                continue;
            }
            ASSERT_GE(t.triangles[c][i], 0) << c;
            ASSERT_LT(t.triangles[c][i], 12) << c;
            used = static_cast<uint16_t>(used | (1u << t.triangles[c][i]));
        }
        EXPECT_EQ(used, mask) << c;
        for (int k = 0; k < t.triangleCounts[c]; ++k) {
            double p[3][3];
            double outward = 0.0;
            for (int v = 0; v < 3; ++v) {
                const int e = t.triangles[c][3 * k + v];
                for (int d = 0; d < 3; ++d)
                    p[v][d] = (t.corners[t.edgeCorners[e][0]][d] + t.corners[t.edgeCorners[e][1]][d]) / 2.0;
            }
            const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
            const double w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
            const double normal[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            for (int v = 0; v < 3; ++v) {
                const int e = t.triangles[c][3 * k + v];
                const int a = t.edgeCorners[e][0], b = t.edgeCorners[e][1];
                const int in = inside(c, a) ? a : b, out = in == a ? b : a;
                for (int d = 0; d < 3; ++d)
                    outward += normal[d] * (t.corners[out][d] - t.corners[in][d]);
            }
            // Degenerate fan triangles (three collinear edge midpoints) have no direction.
            EXPECT_GE(outward, -1e-12) << c << " triangle " << k;
            facing += outward;
        }
        if (n > 0) {
            EXPECT_GT(facing, 0.0) << c;
        }
    }
    EXPECT_EQ(t.triangleCounts[0], 0);
    EXPECT_EQ(t.triangleCounts[255], 0);
    EXPECT_EQ(t.triangleCounts[1], 1); // one corner cut off
}

// Cells that share a face cut it the same way, whatever their other corners: the boundary of
// each cell's patch on a face depends on that face's four corners alone, so surfaces close.
TEST(MarchingCubesTable, NeighbouringCellsAgreeOnTheirSharedFace)
{
    const Vk::MarchingCubesTables& t = Vk::marchingCubesTables();
    // Opposite faces as corner cycles in corresponding order (corner i of one touches corner i
    // of the other across the shared face of two neighbouring cells).
    const int faces[3][2][4] = {{{0, 1, 2, 3}, {4, 5, 6, 7}}, {{0, 1, 5, 4}, {3, 2, 6, 7}}, {{0, 3, 7, 4}, {1, 2, 6, 5}}};
    auto faceEdge = [&](const int* cycle, int i) {
        for (int e = 0; e < 12; ++e) {
            const int a = t.edgeCorners[e][0], b = t.edgeCorners[e][1];
            if ((a == cycle[i] && b == cycle[(i + 1) % 4]) || (b == cycle[i] && a == cycle[(i + 1) % 4]))
                return e;
        }
        return -1;
    };
    for (const auto& pair : faces) {
        std::map<unsigned, std::set<std::pair<int, int>>> seen; // face-local states → local segments
        for (int side = 0; side < 2; ++side)
            for (unsigned c = 0; c < 256; ++c) {
                const int* cycle = pair[side];
                unsigned states = 0;
                int local[12];
                std::fill(local, local + 12, -1);
                for (int i = 0; i < 4; ++i) {
                    states |= (inside(c, cycle[i]) ? 1u : 0u) << i;
                    local[faceEdge(cycle, i)] = i;
                }
                std::set<std::pair<int, int>> segments;
                for (auto [a, b] : boundary(t, c))
                    if (local[a] >= 0 && local[b] >= 0)
                        segments.insert({std::min(local[a], local[b]), std::max(local[a], local[b])});
                const auto it = seen.emplace(states, segments).first;
                ASSERT_EQ(it->second, segments) << "configuration " << c << " face states " << states;
            }
    }
}

TEST(MarchingCubesTable, GpuBlockLayout)
{
    const auto& bytes = Vk::marchingCubesTableBytes();
    const Vk::MarchingCubesTables& t = Vk::marchingCubesTables();
    const uint8_t corners[24] = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1};
    EXPECT_EQ(std::memcmp(bytes.data(), corners, 24), 0);
    EXPECT_EQ(bytes[24 + 2], t.edges[1] & 0xFF); // case 1, little-endian
    EXPECT_EQ(bytes[24 + 2 * 255 + 1], t.edges[255] >> 8);
    EXPECT_EQ(bytes[536 + 1], 1);
    const uint8_t edges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    EXPECT_EQ(std::memcmp(bytes.data() + 792, edges, 24), 0);
    EXPECT_EQ(static_cast<int8_t>(bytes[816]), -1); // row 0 empty
    EXPECT_EQ(static_cast<int8_t>(bytes[816 + 16 + 3]), -1);
    EXPECT_EQ(static_cast<int8_t>(bytes[4911]), -1); // row 255 empty
}

// The emblem: corners outside, the central atom, the ring and a bond inside, the gap between
// ring and atom off the bonds outside; bits as the shaders read them.
TEST(EmblemMask, FigureAndBitOrder)
{
    EXPECT_FALSE(Vk::emblemCovers(0, 0));
    EXPECT_FALSE(Vk::emblemCovers(127, 127));
    EXPECT_TRUE(Vk::emblemCovers(64, 64));  // atom
    EXPECT_TRUE(Vk::emblemCovers(64, 11));  // ring, top side (hex distance 52.5)
    EXPECT_FALSE(Vk::emblemCovers(64, 30)); // between ring and atom, no bond straight up
    EXPECT_TRUE(Vk::emblemCovers(64, 100)); // the bond pointing down
    EXPECT_FALSE(Vk::emblemCovers(-1, 64));
    EXPECT_FALSE(Vk::emblemCovers(128, 64));
    const auto& mask = Vk::emblemMask();
    // Column 64 of row 64: word 2 of the row, bit 0, i.e. bit 0 of byte 64 × 16 + 8; clear inside.
    EXPECT_EQ(mask[64 * 16 + 8] & 1u, 0u);
    EXPECT_EQ(mask[0] & 1u, 1u);
    int covered = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            covered += Vk::emblemCovers(x, y) ? 1 : 0;
    EXPECT_GT(covered, 2000);
    EXPECT_LT(covered, 128 * 128 / 2);
}
