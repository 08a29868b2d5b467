// The process-wide library of primitive meshes (spheres, cylinders, ellipsoid cylinders, cones,
// tori, an arrow), four levels of detail each, in the compact vertex encodings the object
// shaders decode. Built on the GUI thread during renderer initialisation; read-only afterwards.
#pragma once

#include <array>                 // the six format arrays
#include <cstdint>               // uint16_t, uint32_t
#include <unordered_map>         // id → range
#include <vector>                // vertex bytes, indices
#include <vulkan/vulkan_core.h>  // VkBuffer

#include "render/MeshShapeBuilders.h"  // ShapeMesh

namespace Tolmerand::Vulkan {

// Vertex formats: single bits, one array each.
enum class MeshFormat : std::uint32_t {
    PositionF32 = 1,        // 12 bytes: x, y, z
    PositionNormalF32 = 2,  // 24 bytes: position, normal
    PositionF16 = 4,        // 8 bytes: x, y, z halves and a half 0
    PositionNormalF16 = 8,  // 12 bytes: position, normal as halves
    PackedSphere = 16,      // 4 bytes: latitude code bits 16-31, longitude code bits 0-15
    PackedCylinder = 32,    // 1 byte: ring index bits 0-5, cap bit 6, top bit 7
};

// Where a mesh lives. The buffers are null until the renderer uploads the set; vertexOffset is
// always 0 because indices are rebased at insertion.
struct MeshRange {
    VkBuffer vertexBuffer = VK_NULL_HANDLE;
    VkBuffer indexBuffer = VK_NULL_HANDLE;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    std::int32_t vertexOffset = 0;
};

struct MeshFormatArray {
    std::uint32_t format = 0;
    std::vector<std::uint8_t> vertices;
    std::vector<std::uint16_t> indices;
    std::unordered_map<std::uint32_t, MeshRange> ranges;
};

class PrimitiveMeshSet {
public:
    // Empties every array and map (capacity kept); buffers and cylinderSegments stay.
    void clear();
    // Adds a mesh to the array of the lowest set bit of format; an id already in that array
    // keeps its first mesh. Indices are rebased to the array's vertex count.
    void addMesh(const void* vertexBytes, std::size_t byteCount, const std::uint16_t* indices, std::size_t indexCount,
                 std::uint32_t format, std::uint32_t id);
    // The first range with this id in format order, or an all-zero record.
    MeshRange find(std::uint32_t id) const;

    static std::size_t arrayOf(std::uint32_t format);        // 0 … 5
    static std::size_t vertexSize(std::uint32_t format);     // bytes per vertex

    std::array<MeshFormatArray, 6> arrays;
    std::uint32_t cylinderSegments = 0;  // segment counts of meshes 8 (bits 24-31) … 11 (bits 0-7)
};

// The unit shapes the instance records place: the sphere of radius 1 at the origin, the cylinder
// of radius 1 around z from −0.5 to 0.5, and the cone with its base of this radius at z = −0.5
// and its apex at z = 0.5.
inline constexpr float kConeBaseRadius = 0.70710677f;

// The one set of the process.
PrimitiveMeshSet& primitiveMeshSet();

// Clears `set` and builds every mesh for model quality 1 … 4 (clamped), in half floats when
// float16 is on.
void buildPrimitiveMeshes(PrimitiveMeshSet& set, bool float16, int quality);
// The same into the process set with the quality of the renderer settings.
void buildPrimitiveMeshes(bool float16);

// Vertex encodings.
std::uint32_t encodePackedSphere(float x, float y, float z);
std::uint8_t encodePackedCylinder(float x, float y, float z, float normalZ, unsigned segments);

} // namespace Tolmerand::Vulkan
