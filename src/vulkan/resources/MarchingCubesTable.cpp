// Derives the marching-cubes tables from the cube's geometry instead of carrying 4 KiB of
// hand-typed rows: the edge mask and the triangles of every configuration follow from which
// corners are inside, so a typing slip cannot break one case unnoticed.
#include "vulkan/resources/MarchingCubesTable.h"

#include <cstring>  // std::memcpy
#include <vector>   // std::vector

namespace Tolmerand::Vulkan {

namespace {

constexpr uint8_t kCorners[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
constexpr uint8_t kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
// Faces as corner cycles, with the outward normal of each.
constexpr uint8_t kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
constexpr int kFaceNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};

int edgeBetween(int a, int b)
{
    for (int e = 0; e < 12; ++e)
        if ((kEdges[e][0] == a && kEdges[e][1] == b) || (kEdges[e][0] == b && kEdges[e][1] == a))
            return e;
    return -1;
}

struct Vec {
    double x, y, z;
};
Vec sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec corner(int c) { return {double(kCorners[c][0]), double(kCorners[c][1]), double(kCorners[c][2])}; }
Vec midpoint(int e)
{
    const Vec a = corner(kEdges[e][0]), b = corner(kEdges[e][1]);
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The directed face segments of one configuration: next[e] = the cut edge that follows e.
// Each segment runs so that, seen from outside the cube, its inside corners lie on its left.
void faceSegments(unsigned configuration, int next[12])
{
    for (int e = 0; e < 12; ++e)
        next[e] = -1;
    auto inside = [configuration](int c) { return ((configuration >> c) & 1u) != 0; };
    for (int f = 0; f < 6; ++f) {
        const Vec n{double(kFaceNormals[f][0]), double(kFaceNormals[f][1]), double(kFaceNormals[f][2])};
        auto add = [&](int from, int to, int insideCorner) {
            const Vec p = midpoint(from), q = midpoint(to);
            if (dot(cross(sub(q, p), sub(corner(insideCorner), p)), n) > 0)
                next[from] = to;
            else
                next[to] = from;
        };
        const uint8_t* c = kFaces[f];
        int cut[4];
        int count = 0;
        for (int i = 0; i < 4; ++i)
            if (inside(c[i]) != inside(c[(i + 1) % 4]))
                cut[count++] = i; // the edge from c[i] to c[i + 1]
        if (count == 2) {
            // The inside corners of the face lie on one side of the single segment.
            int insideCorner = c[0];
            for (int i = 0; i < 4; ++i)
                if (inside(c[i]))
                    insideCorner = c[i];
            add(edgeBetween(c[cut[0]], c[(cut[0] + 1) % 4]), edgeBetween(c[cut[1]], c[(cut[1] + 1) % 4]), insideCorner);
        } else if (count == 4) {
            // Two diagonal inside corners: each is cut off by its own segment.
            for (int i = 0; i < 4; ++i)
                if (inside(c[i]))
                    add(edgeBetween(c[(i + 3) % 4], c[i]), edgeBetween(c[i], c[(i + 1) % 4]), c[i]);
        }
    }
}

MarchingCubesTables build()
{
    MarchingCubesTables t{};
    std::memcpy(t.corners, kCorners, sizeof(kCorners));
    std::memcpy(t.edgeCorners, kEdges, sizeof(kEdges));
    for (unsigned configuration = 0; configuration < 256; ++configuration) {
        uint16_t mask = 0;
        for (int e = 0; e < 12; ++e)
            if (((configuration >> kEdges[e][0]) & 1u) != ((configuration >> kEdges[e][1]) & 1u))
                mask = static_cast<uint16_t>(mask | (1u << e));
        t.edges[configuration] = mask;
        int next[12];
        faceSegments(configuration, next);
        std::vector<int> triangles;
        bool used[12] = {};
        for (int start = 0; start < 12; ++start) {
            if (next[start] < 0 || used[start])
                continue;
            std::vector<int> loop;
            for (int e = start; e >= 0 && !used[e]; e = next[e]) {
                used[e] = true;
                loop.push_back(e);
            }
            // The segments keep the inside on their left seen from outside the cube, so the loop
            // turns clockwise seen from the outside region; the reversed fan faces it.
            for (size_t i = 1; i + 1 < loop.size(); ++i)
                triangles.insert(triangles.end(), {loop[0], loop[i + 1], loop[i]});
        }
        t.triangleCounts[configuration] = static_cast<uint8_t>(triangles.size() / 3);
        for (int i = 0; i < 16; ++i)
            t.triangles[configuration][i] = i < static_cast<int>(triangles.size()) ? static_cast<int8_t>(triangles[i]) : int8_t(-1);
    }
    return t;
}

} // namespace

const MarchingCubesTables& marchingCubesTables()
{
    static const MarchingCubesTables tables = build();
    return tables;
}

const std::array<uint8_t, kMarchingCubesTableBytes>& marchingCubesTableBytes()
{
    static const std::array<uint8_t, kMarchingCubesTableBytes> bytes = [] {
        const MarchingCubesTables& t = marchingCubesTables();
        std::array<uint8_t, kMarchingCubesTableBytes> out{};
        std::memcpy(out.data(), t.corners, 24);
        for (int i = 0; i < 256; ++i) { // little-endian u16
            out[24 + 2 * i] = static_cast<uint8_t>(t.edges[i] & 0xFF);
            out[25 + 2 * i] = static_cast<uint8_t>(t.edges[i] >> 8);
        }
        std::memcpy(out.data() + 536, t.triangleCounts, 256);
        std::memcpy(out.data() + 792, t.edgeCorners, 24);
        std::memcpy(out.data() + 816, t.triangles, 4096);
        return out;
    }();
    return bytes;
}

} // namespace Tolmerand::Vulkan
