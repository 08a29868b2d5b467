// Primitive mesh library: the set's arrays, the vertex encodings and the build of every mesh.
//
// Index: set (clear, addMesh, find) · encodings · sphere seeds · mesh builds.
#include "render/PrimitiveMeshSet.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::asin, std::atan2, std::cos, std::sin, std::sqrt, std::fabs
#include <cstring>    // std::memcpy

#include "settings/RendererSettings.h"  // rendererSettings (model quality)
#include "vulkan/resources/GpuBufferClasses.h"    // toHalf

namespace Tolmerand::Vulkan {

// ---------------------------------------------------------------------------------------
// The set
// ---------------------------------------------------------------------------------------

std::size_t PrimitiveMeshSet::arrayOf(std::uint32_t format)
{
    // The lowest set bit wins, so a format of 12 (bits 4 and 8) goes to array 2. Bit 32 is not
    // tested here.
    for (std::size_t bit = 0; bit < 5; ++bit)
        if (format & (1u << bit))
            return bit;
    // PackedCylinder ends up here, and so does a format of 0 or one with none of the lower five
    // bits set. The result therefore stays a valid index into the six arrays.
    return 5;
}

std::size_t PrimitiveMeshSet::vertexSize(std::uint32_t format)
{
    // Same order as arrayOf: one entry for each array index, in bytes. An entry has to match what
    // the encoders write, because addMesh divides by it to count the vertices already stored.
    static constexpr std::size_t kSizes[6] = {12, 24, 8, 12, 4, 1};
    return kSizes[arrayOf(format)];
}

void PrimitiveMeshSet::clear()
{
    // Sets the format bit as well as emptying the array, so a default-constructed set gets its
    // formats from this call.
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        arrays[i].format = 1u << i;
        arrays[i].vertices.clear();
        arrays[i].indices.clear();
        arrays[i].ranges.clear();
    }
}

void PrimitiveMeshSet::addMesh(const void* vertexBytes, std::size_t byteCount, const std::uint16_t* indices,
                               std::size_t indexCount, std::uint32_t format, std::uint32_t id)
{
    const std::size_t slot = arrayOf(format);
    MeshFormatArray& array = arrays[slot];
    // Tested before anything is appended, so a duplicate leaves the array untouched. The test
    // covers this array alone: the same id may also exist under another format, and find then
    // returns the one in the lower array.
    if (array.ranges.count(id) != 0)
        return;
    // Must be read before the new bytes go in, since it is the number of vertices already there:
    // 400 bytes of packed sphere codes give base 100. The fallback covers an array whose format is
    // still 0.
    const std::size_t base = array.vertices.size() / vertexSize(array.format ? array.format : (1u << slot));
    const auto* bytes = static_cast<const std::uint8_t*>(vertexBytes);
    if (byteCount != 0)
        array.vertices.insert(array.vertices.end(), bytes, bytes + byteCount);
    const std::size_t firstIndex = array.indices.size();
    // The sum is cut to 16 bits, so all the vertices of one array together have to stay
    // addressable by a 16-bit index.
    for (std::size_t i = 0; i < indexCount; ++i)
        array.indices.push_back(static_cast<std::uint16_t>(base + indices[i]));
    MeshRange range;
    // Both values pass through 16 bits although the fields are wider. The start position and the
    // length of a mesh must each stay below 65536.
    range.firstIndex = static_cast<std::uint16_t>(firstIndex);
    range.indexCount = static_cast<std::uint16_t>(indexCount);
    array.ranges.emplace(id, range);
    // A capped cylinder of s segments has 12s − 12 indices: 6s for the side and 6s − 12 for the
    // two caps. Dividing by 12 and adding 1 gives s back, as 132 indices give 12 segments.
    if (slot == 5 && id >= 8 && id <= 11) {
        const std::uint32_t segments = (static_cast<std::uint16_t>(indexCount) / 12u + 1u) & 0xffu;
        const unsigned shift = (11u - id) * 8u;
        // The old byte is masked out first because clear() leaves cylinderSegments alone; without
        // that, a rebuild would OR the new count into the previous one. Twelve segments for id 8
        // put 0x0C in the top byte.
        cylinderSegments = (cylinderSegments & ~(0xffu << shift)) | (segments << shift);
    }
}

MeshRange PrimitiveMeshSet::find(std::uint32_t id) const
{
    for (const MeshFormatArray& array : arrays) {
        const auto it = array.ranges.find(id);
        if (it != array.ranges.end())
            return it->second;
    }
    // An unknown id yields an index count of 0, which is how a caller can tell it from a mesh that
    // has indices.
    return {};
}

PrimitiveMeshSet& primitiveMeshSet()
{
    // Constructed once, on the first call, even when several threads arrive together. That
    // guarantee ends with the construction and does not cover later builds into the set.
    static PrimitiveMeshSet set = [] {
        PrimitiveMeshSet fresh;
        fresh.clear();
        return fresh;
    }();
    return set;
}

// ---------------------------------------------------------------------------------------
// Encodings
// ---------------------------------------------------------------------------------------

std::uint32_t encodePackedSphere(float x, float y, float z)
{
    constexpr float kPi = 3.1415927f;
    constexpr float kTwoPi = 6.2831855f;
    // Maps asin's range of −π/2 to π/2 onto 0 to 65535: z = −1 gives 0, z = 0 gives 32767 after
    // truncation, z = 1 gives 65535. The clamp keeps a z that rounding pushed past 1 from turning
    // into NaN.
    const float lat = (std::asin(std::clamp(z, -1.0f, 1.0f)) / kPi + 0.5f) * 65535.0f;
    float a = std::atan2(y, x);
    // atan2 returns −π to π; negative angles move up a full turn so the code grows from +x round
    // to +x again. The direction −y becomes three quarters of a turn, code 49151.
    if (a < 0.0f)
        a += kTwoPi;
    const float lon = (a / kTwoPi) * 65535.0f;
    // Truncates rather than rounds. Clamping comes first because converting an out-of-range float
    // to an unsigned integer is undefined.
    const auto code = [](float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0f, 65535.0f)); };
    return (code(lat) << 16) | code(lon);
}

std::uint8_t encodePackedCylinder(float x, float y, float z, float normalZ, unsigned segments)
{
    constexpr float kPi = 3.1415927f;
    constexpr float kTwoPi = 6.2831855f;
    const float a = std::atan2(y, x);
    // Rounds to the nearest ring step, counted from the −x direction. With 12 segments a step is
    // 30 degrees, so +x lies 180 degrees on and gets index 6. segments must not be 0 and must be
    // the ring's real count.
    unsigned index = static_cast<unsigned>((a + kPi) / (kTwoPi / static_cast<float>(segments)) + 0.5f);
    // An angle of +π is the same direction as −π but rounds to a full turn, so it is folded back
    // to index 0.
    if (index == segments)
        index = 0;
    // Six bits hold indices 0 to 63, which limits a packed cylinder to 64 segments.
    std::uint8_t code = static_cast<std::uint8_t>(index & 0x3fu);
    // Cap vertices are told from side vertices by a normal along the axis. The tolerance is finer
    // than float spacing just below 1, so the normal's z has to be exactly 1 or −1.
    if (std::fabs(std::fabs(normalZ) - 1.0f) < 1e-8f)
        code |= 0x40u;
    // The sign of z selects the end. The +x vertex of the top cap with 12 segments becomes 6 +
    // 0x40 + 0x80 = 0xC6.
    if (z > 0.0f)
        code |= 0x80u;
    return code;
}

// ---------------------------------------------------------------------------------------
// Sphere seeds
// ---------------------------------------------------------------------------------------

namespace {

enum class Seed : std::uint8_t { Tetrahedron, Octahedron, Icosahedron };

struct SphereChoice {
    Seed seed;
    std::uint8_t subdivisions;
};

// Seeds and subdivisions ordered by triangle count (4, 8 and 20 seed triangles, ×4 per level).
constexpr SphereChoice kSphereChoices[26] = {
    {Seed::Tetrahedron, 0}, {Seed::Octahedron, 0}, {Seed::Tetrahedron, 1}, {Seed::Icosahedron, 0},
    {Seed::Octahedron, 1},  {Seed::Tetrahedron, 2}, {Seed::Icosahedron, 1}, {Seed::Octahedron, 2},
    {Seed::Tetrahedron, 3}, {Seed::Icosahedron, 2}, {Seed::Octahedron, 3},  {Seed::Tetrahedron, 4},
    {Seed::Icosahedron, 3}, {Seed::Octahedron, 4},  {Seed::Tetrahedron, 5}, {Seed::Icosahedron, 4},
    {Seed::Octahedron, 5},  {Seed::Tetrahedron, 6}, {Seed::Icosahedron, 5}, {Seed::Octahedron, 6},
    {Seed::Tetrahedron, 7}, {Seed::Icosahedron, 6}, {Seed::Octahedron, 7},  {Seed::Tetrahedron, 8},
    {Seed::Icosahedron, 7}, {Seed::Octahedron, 8},
};
// Rows are quality 1 to 4, columns are detail levels 0 to 3, and values index kSphereChoices.
// Quality 4 at level 3 picks entry 15, an icosahedron subdivided 4 times: 20 × 256 = 5120
// triangles.
constexpr std::uint8_t kSpherePositions[4][4] = {{0, 2, 5, 7}, {1, 4, 7, 10}, {2, 5, 10, 13}, {4, 7, 12, 15}};

// Same row and column meaning as the sphere table; cones use it too. Values must stay within the
// 64 ring positions of the packed cylinder code.
constexpr std::uint8_t kCylinderSegments[4][4] = {{4, 6, 8, 12}, {6, 9, 12, 18}, {8, 12, 18, 28}, {10, 16, 26, 40}};
// Indexed by level only, so the model quality does not affect ellipsoid cylinders.
constexpr std::uint8_t kEllipsoidSegments[4] = {10, 16, 26, 40};
constexpr std::uint8_t kTorusSegments[4][4][2] = {
    {{4, 6}, {6, 8}, {8, 10}, {10, 12}},
    {{6, 8}, {8, 10}, {10, 12}, {12, 14}},
    {{10, 10}, {16, 12}, {20, 14}, {32, 16}},
    {{14, 12}, {20, 14}, {32, 16}, {40, 18}},
};

constexpr float kTetrahedron[4][3] = {
    {-0.8164966f, -0.4714045f, -0.3333333f}, {0.8164966f, -0.4714045f, -0.3333333f}, {0.0f, 0.9428090f, -0.3333333f}, {0.0f, 0.0f, 1.0f}};
// Each triangle runs counter-clockwise seen from outside.
constexpr std::uint16_t kTetrahedronTriangles[12] = {1, 2, 3, 0, 3, 2, 1, 3, 0, 1, 0, 2};
// These points have length about 0.951, not 1; sphereSeed scales them to the unit sphere.
constexpr float kIcosahedron[12][3] = {
    {-0.5f, 0.0f, 0.809017f}, {0.5f, 0.0f, 0.809017f}, {-0.5f, 0.0f, -0.809017f}, {0.5f, 0.0f, -0.809017f},
    {0.0f, 0.809017f, 0.5f},  {0.0f, 0.809017f, -0.5f}, {0.0f, -0.809017f, 0.5f}, {0.0f, -0.809017f, -0.5f},
    {0.809017f, 0.5f, 0.0f},  {-0.809017f, 0.5f, 0.0f}, {0.809017f, -0.5f, 0.0f}, {-0.809017f, -0.5f, 0.0f}};
constexpr std::uint16_t kIcosahedronTriangles[60] = {
    0, 1, 4,  0, 4, 9,  9, 4, 5,  4, 8, 5,  4, 1, 8,  8, 1, 10, 8, 10, 3, 5, 8, 3,  5, 3, 2,  2, 3, 7,
    7, 3, 10, 7, 10, 6, 7, 6, 11, 11, 6, 0, 0, 6, 1, 6, 10, 1, 9, 11, 0, 9, 2, 11, 9, 5, 2, 7, 11, 2};

void normalise(float* v)
{
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // Vectors shorter than 0.0001 stay as they are, which avoids a division by zero.
    if (squared < 1e-8f)
        return;
    const float length = std::sqrt(squared);
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

ShapeMesh sphereSeed(Seed seed)
{
    ShapeMesh mesh;
    auto copy = [&mesh](const float (*vertices)[3], std::size_t count, const std::uint16_t* triangles, std::size_t indexCount) {
        for (std::size_t i = 0; i < count; ++i) {
            float v[3] = {vertices[i][0], vertices[i][1], vertices[i][2]};
            normalise(v);
            mesh.vertices.insert(mesh.vertices.end(), v, v + 3);
        }
        mesh.indices.assign(triangles, triangles + indexCount);
    };
    switch (seed) {
    case Seed::Tetrahedron: copy(kTetrahedron, 4, kTetrahedronTriangles, 12); break;
    case Seed::Icosahedron: copy(kIcosahedron, 12, kIcosahedronTriangles, 60); break;
    // The octahedron bypasses copy, so its points are not normalised here; addSphere normalises
    // every vertex after subdividing.
    case Seed::Octahedron: buildBipyramid(mesh, 4, 1.0f); break;
    }
    return mesh;
}

// ---------------------------------------------------------------------------------------
// Mesh builds
// ---------------------------------------------------------------------------------------

void addSphere(PrimitiveMeshSet& set, SphereChoice choice, std::uint32_t id)
{
    ShapeMesh mesh = sphereSeed(choice.seed);
    buildSubdividedSphere(mesh, choice.subdivisions);
    std::vector<std::uint32_t> codes;
    codes.reserve(mesh.vertices.size() / 3);
    for (std::size_t f = 0; f + 2 < mesh.vertices.size(); f += 3) {
        float* v = &mesh.vertices[f];
        normalise(v);
        // Rounding noise would upset the longitude. A tiny negative y beside +x would encode as
        // 65535 instead of 0, and noise in x and y at a pole would give an arbitrary angle.
        for (int c = 0; c < 3; ++c)
            if (std::fabs(v[c]) < 1e-6f)
                v[c] = 0.0f;
        codes.push_back(encodePackedSphere(v[0], v[1], v[2]));
    }
    set.addMesh(codes.data(), codes.size() * 4, mesh.indices.data(), mesh.indices.size(),
                static_cast<std::uint32_t>(MeshFormat::PackedSphere), id);
}

void addCylinder(PrimitiveMeshSet& set, unsigned segments, std::uint32_t id)
{
    ShapeMesh mesh;
    buildCylinderMesh(mesh, {static_cast<std::uint16_t>(segments), 1, 1.0f, 1.0f, 1.0f, true});
    std::vector<std::uint8_t> codes;
    // Same formula as in addMesh, so the ring indices are encoded with the very count that
    // cylinderSegments reports.
    const unsigned s = static_cast<unsigned>(mesh.indices.size() / 12 + 1);
    for (std::size_t f = 0; f + 5 < mesh.vertices.size(); f += 6)
        codes.push_back(encodePackedCylinder(mesh.vertices[f], mesh.vertices[f + 1], mesh.vertices[f + 2], mesh.vertices[f + 5], s));
    set.addMesh(codes.data(), codes.size(), mesh.indices.data(), mesh.indices.size(),
                static_cast<std::uint32_t>(MeshFormat::PackedCylinder), id);
}

// Writes positions (stride 3) or positions and normals (stride 6) in the chosen float width.
void addFloats(PrimitiveMeshSet& set, const ShapeMesh& mesh, unsigned stride, bool float16, std::uint32_t id)
{
    if (!float16) {
        const MeshFormat format = stride == 3 ? MeshFormat::PositionF32 : MeshFormat::PositionNormalF32;
        set.addMesh(mesh.vertices.data(), mesh.vertices.size() * sizeof(float), mesh.indices.data(), mesh.indices.size(),
                    static_cast<std::uint32_t>(format), id);
        return;
    }
    std::vector<std::uint16_t> halves;
    for (std::size_t f = 0; f + stride - 1 < mesh.vertices.size(); f += stride) {
        for (unsigned c = 0; c < stride; ++c)
            halves.push_back(toHalf(mesh.vertices[f + c]));
        // Pads three halves to the 8 bytes that vertexSize gives for PositionF16. Without it the
        // next mesh in the array would get a wrong base.
        if (stride == 3)
            halves.push_back(0);
    }
    const MeshFormat format = stride == 3 ? MeshFormat::PositionF16 : MeshFormat::PositionNormalF16;
    set.addMesh(halves.data(), halves.size() * 2, mesh.indices.data(), mesh.indices.size(), static_cast<std::uint32_t>(format), id);
}

void addEllipsoidCylinder(PrimitiveMeshSet& set, unsigned s, bool float16, std::uint32_t id)
{
    ShapeMesh mesh;
    std::vector<float> circle;
    appendUnitCircle(circle, s);
    auto ring = [&](float z) {
        for (unsigned j = 0; j < s; ++j)
            mesh.vertices.insert(mesh.vertices.end(), {1.01f * circle[2 * j], 1.01f * circle[2 * j + 1], z});
    };
    // The rings are stored in a fixed order that the index offsets rely on: side bottom from 0,
    // side top from s, bottom cap from 2s, top cap from 3s. The shape is 1% larger than the unit
    // cylinder in radius and height.
    ring(-0.505f);
    ring(0.505f);
    for (unsigned j = 0; j < s; ++j) {
        // The last segment closes onto the first: with s = 10, j = 9 joins vertices 9 and 0 below
        // to 19 and 10 above.
        const unsigned jn = (j + 1) % s;
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(j), static_cast<std::uint16_t>(jn), static_cast<std::uint16_t>(s + j),
                                                 static_cast<std::uint16_t>(s + j), static_cast<std::uint16_t>(jn), static_cast<std::uint16_t>(s + jn)});
    }
    std::vector<std::uint16_t> cap;
    appendCapTriangulation(cap, s);
    ring(-0.505f);
    // The last two corners are swapped so this cap winds opposite to the top one and both face
    // outwards.
    for (std::size_t c = 0; c + 2 < cap.size(); c += 3)
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(2 * s + cap[c]), static_cast<std::uint16_t>(2 * s + cap[c + 2]),
                                                 static_cast<std::uint16_t>(2 * s + cap[c + 1])});
    ring(0.505f);
    for (std::size_t c = 0; c + 2 < cap.size(); c += 3)
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(3 * s + cap[c]), static_cast<std::uint16_t>(3 * s + cap[c + 1]),
                                                 static_cast<std::uint16_t>(3 * s + cap[c + 2])});
    for (float& value : mesh.vertices)
        if (std::fabs(value) < 1e-6f)
            value = 0.0f;
    addFloats(set, mesh, 3, float16, id);
}

void addCone(PrimitiveMeshSet& set, unsigned s, bool float16, std::uint32_t id)
{
    constexpr float kRadius = kConeBaseRadius;
    ShapeMesh mesh;
    std::vector<float> normals;
    std::vector<float> circle;
    appendRingPoints(normals, s, 1.0f, kRadius, 0.0f);
    appendUnitCircle(circle, s);
    // Vertex order matters below: the base ring with side normals from 0, one apex copy per
    // segment from s, the base ring again from 2s.
    for (unsigned j = 0; j < s; ++j)
        mesh.vertices.insert(mesh.vertices.end(), {kRadius * circle[2 * j], kRadius * circle[2 * j + 1], -0.5f,
                                                   normals[3 * j], normals[3 * j + 1], normals[3 * j + 2]});
    // The apex is split per segment so each side triangle gets the normal of its middle.
    for (unsigned i = 0; i < s; ++i) {
        // The half step points at the middle of the segment: 15 degrees for i = 0 with 12
        // segments.
        const float psi = static_cast<float>((static_cast<double>(i) + 0.5) * 6.283185307179586 / static_cast<double>(s));
        // The normal follows from height 1 and base radius 0.7071: (1, 0.7071) divided by its
        // length 1.2247 gives 0.8165 outwards and 0.5774 upwards. These constants have to change
        // along with kConeBaseRadius.
        mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, 0.5f, 0.8164966f * std::cos(psi), 0.8164966f * std::sin(psi), 0.57735026f});
    }
    for (unsigned k = 0; k < s; ++k)
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(k), static_cast<std::uint16_t>((k + 1) % s), static_cast<std::uint16_t>(s + k)});
    // The base ring is repeated because the cap needs a normal straight down, while the side keeps
    // its slanted ones.
    for (unsigned j = 0; j < s; ++j)
        mesh.vertices.insert(mesh.vertices.end(), {kRadius * circle[2 * j], kRadius * circle[2 * j + 1], -0.5f, 0.0f, 0.0f, -1.0f});
    std::vector<std::uint16_t> cap;
    appendCapTriangulation(cap, s);
    for (std::size_t c = 0; c + 2 < cap.size(); c += 3)
        mesh.indices.insert(mesh.indices.end(), {static_cast<std::uint16_t>(2 * s + cap[c]), static_cast<std::uint16_t>(2 * s + cap[c + 2]),
                                                 static_cast<std::uint16_t>(2 * s + cap[c + 1])});
    snapSmallComponents(mesh);
    addFloats(set, mesh, 6, float16, id);
}

} // namespace

void buildPrimitiveMeshes(PrimitiveMeshSet& set, bool float16, int quality)
{
    // Needed before a rebuild: addMesh ignores ids it already holds, so the old meshes would
    // survive a change of quality.
    set.clear();
    // Quality 0 or below uses the first table row, and 4 or above the last.
    const int q = std::clamp(quality, 1, 4) - 1;
    for (int level = 3; level >= 0; --level)
        addSphere(set, kSphereChoices[kSpherePositions[q][level]], 4u + static_cast<std::uint32_t>(level));
    // Ids 8 to 11 are the ones addMesh watches, so each build refreshes all four bytes of
    // cylinderSegments.
    for (int level = 3; level >= 0; --level)
        addCylinder(set, kCylinderSegments[q][level], 8u + static_cast<std::uint32_t>(level));
    // From here on float16 decides which array a mesh enters. Lookups by id work either way, as
    // the ids differ between shapes.
    for (int level = 3; level >= 0; --level)
        addEllipsoidCylinder(set, kEllipsoidSegments[level], float16, 12u + static_cast<std::uint32_t>(level));
    for (int level = 3; level >= 0; --level)
        addCone(set, kCylinderSegments[q][level], float16, 16u + static_cast<std::uint32_t>(level));
    for (int level = 3; level >= 0; --level) {
        ShapeMesh torus;
        buildTorusMesh(torus, {kTorusSegments[q][level][0], kTorusSegments[q][level][1], 0.70710677f, 0.10606602f});
        addFloats(set, torus, 6, float16, 20u + static_cast<std::uint32_t>(level));
    }
    // One mesh with fixed proportions, whatever the quality.
    ShapeMesh arrow;
    buildArrowMesh(arrow, {20, 1, 3.0f, 0.21213203f, 0.6666667f, 0.42426407f, false, false});
    addFloats(set, arrow, 6, float16, 24u);
}

void buildPrimitiveMeshes(bool float16)
{
    // The quality is read at the time of the call, so a later change of the setting has no effect
    // until the set is built again.
    buildPrimitiveMeshes(primitiveMeshSet(), float16, rendererSettings().quality);
}

} // namespace Tolmerand::Vulkan
