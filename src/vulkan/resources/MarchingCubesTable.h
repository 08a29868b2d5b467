// The marching-cubes tables of the surface extraction, in the 4912-byte form the compute
// shaders read: corner offsets, edge masks, triangle counts, edge corners and triangle rows.
#pragma once
#include <array>    // std::array
#include <cstddef>  // size_t
#include <cstdint>  // uint8_t, uint16_t, int8_t

namespace Tolmerand::Vulkan {

inline constexpr size_t kMarchingCubesTableBytes = 4912;

// Configuration bit c set = corner c inside. Corners 0 to 7 are (0,0,0), (0,1,0), (1,1,0),
// (1,0,0), (0,0,1), (0,1,1), (1,1,1), (1,0,1); edges 0 to 11 join (0,1), (1,2), (2,3), (3,0),
// (4,5), (5,6), (6,7), (7,4), (0,4), (1,5), (2,6), (3,7).
struct MarchingCubesTables {
    uint8_t corners[8][3];
    uint16_t edges[256];        // bit e: edge e is cut
    uint8_t triangleCounts[256];
    uint8_t edgeCorners[12][2];
    int8_t triangles[256][16];  // edge numbers in threes, -1 after the last
};

// Built once on first use (thread-safe). The triangles of a configuration are the fans of the
// closed loops its cut edges form on the cube's faces; on a face with two diagonal inside
// corners each inside corner is cut off on its own, so neighbouring cells always agree on the
// shared face and the surface has no cracks. Triangles wind counter-clockwise seen from the
// outside corners (their normal points out of the inside region).
const MarchingCubesTables& marchingCubesTables();

// The GPU form: offsets 0 corners (24 bytes), 24 edge masks (256 × u16), 536 counts (256),
// 792 edge corners (24), 816 triangle rows (256 × 16 signed bytes).
const std::array<uint8_t, kMarchingCubesTableBytes>& marchingCubesTableBytes();

} // namespace Tolmerand::Vulkan
