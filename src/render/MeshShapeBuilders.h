// Triangle meshes of simple solids built on the processor: subdivided spheres, bipyramids,
// cylinders and cones, tori and arrows. Knows nothing of GPU formats; callers encode the results.
#pragma once

#include <cstdint>  // uint16_t
#include <map>      // std::map
#include <utility>  // std::pair
#include <vector>   // std::vector

namespace Tolmerand::Vulkan {

// A vertex array of floats and 16-bit triangle indices. Sphere meshes hold 3 floats per vertex
// (position); every other builder writes 6 (position, then normal). Builders append, offsetting
// their indices by the vertex count before the call, unless they say they empty the mesh.
struct ShapeMesh {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indices;
};

struct CylinderParams {
    std::uint16_t segments = 0;
    std::uint16_t stacks = 1;
    float height = 1.0f;
    float bottomRadius = 1.0f;
    float topRadius = 1.0f;
    bool centred = false;
};

struct ArrowParams {
    std::uint16_t segments = 0;
    std::uint16_t stacks = 1;
    float length = 1.0f;
    float shaftRadius = 0.1f;
    float headLength = 0.2f;
    float headRadius = 0.2f;
    bool doubleHeaded = false;
    bool centred = false;
};

struct TorusParams {
    std::uint16_t majorSegments = 0;
    std::uint16_t minorSegments = 0;
    float majorRadius = 1.0f;
    float minorRadius = 0.1f;
};

// Midpoints of edges during one subdivision pass, keyed by the ordered vertex pair.
class EdgeMidpointCache {
public:
    // The stored index of the pair's midpoint (inserted = false), or newIndex after storing it
    // (inserted = true).
    std::uint16_t lookupOrInsert(std::uint16_t newIndex, std::uint16_t a, std::uint16_t b, bool& inserted);

private:
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint16_t> midpoints;
};

// n + 1 outward side normals of a cone frustum (three floats each), i = 0..n.
void appendRingPoints(std::vector<float>& out, unsigned n, float height, float bottomRadius, float topRadius);
// n + 1 points (cos φi, sin φi) (two floats each), i = 0..n.
void appendUnitCircle(std::vector<float>& out, unsigned n);
// Triangles of the convex polygon a, a + 1, …, a + d − 1 (mod n) by repeated halving; nothing
// for d < 3.
void triangulateFan(std::vector<std::uint16_t>& out, unsigned a, unsigned d, unsigned n);
// The triangles of an s-gon split along the diagonal 0 … s/2 (corner numbers 0 … s − 1).
void appendCapTriangulation(std::vector<std::uint16_t>& out, unsigned s);
// Zeroes every component of a 6-float-vertex mesh whose magnitude is below 1e-6.
void snapSmallComponents(ShapeMesh& mesh);

// Splits every triangle of a position mesh into four, `levels` times; midpoints are shared
// between triangles and not normalised.
void buildSubdividedSphere(ShapeMesh& mesh, unsigned levels);
// Empties the mesh and writes the n-gon bipyramid of the given radius (positions only).
void buildBipyramid(ShapeMesh& mesh, unsigned n, float radius);
void buildCylinderMesh(ShapeMesh& out, const CylinderParams& params);
void buildTorusMesh(ShapeMesh& out, const TorusParams& params);
void buildArrowMesh(ShapeMesh& out, const ArrowParams& params);

} // namespace Tolmerand::Vulkan
