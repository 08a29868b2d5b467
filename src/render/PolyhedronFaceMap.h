// Coordination polyhedra are drawn with their own meshes: one GPU buffer per visible polyhedron
// with a built hull, holding its indexed-indirect draw command, a small per-polyhedron record,
// its triangle-fan indices and its vertices; and four draw lists (opaque or transparent, smooth
// or flat shading).
#pragma once

#include <array>          // positions
#include <cstdint>        // uint32_t, uint8_t
#include <memory>         // std::unique_ptr
#include <mutex>          // std::mutex
#include <unordered_map>  // records
#include <vector>         // draw lists, bytes

#include "ecs/EcsFwd.h"                 // entt::registry, entt::entity
#include "scene/atoms/AtomComponents.h" // Scene::PolyhedronHullComponent
#include "settings/Color.h"             // ColorRgba
#include "vulkan/resources/GpuBufferClasses.h"  // ExternalDataBuffer

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;

struct PolyhedronFaceRecord {
    std::uint32_t entity = 0;
    std::unique_ptr<ExternalDataBuffer> faceBuffer;
    std::uint32_t indexType = 0; // VkIndexType
    std::uint32_t indexOffset = 0;
    std::uint32_t vertexOffset = 0;
    std::uint8_t built = 0;
    std::uint8_t opaque = 1;
    std::uint32_t renderFlags = 0; // the flags the bytes were built with
};

class PolyhedronFaceMap {
public:
    explicit PolyhedronFaceMap(VulkanContext* context) : context(context) {}
    // Destroys every face buffer and empties the map (and the lists).
    void release();

    std::unique_ptr<std::mutex> faceMapMutex = std::make_unique<std::mutex>();
    VulkanContext* context;
    std::unordered_map<std::uint32_t, PolyhedronFaceRecord> records;
    std::vector<std::uint32_t> opaqueSmooth;      // list 0
    std::vector<std::uint32_t> opaqueFlat;        // list 1
    std::vector<std::uint32_t> transparentSmooth; // list 2
    std::vector<std::uint32_t> transparentFlat;   // list 3
    std::uint8_t polyhedraDirty = 0;
};

// The bytes of one face buffer (little-endian GPU layout): draw command (20), position (12),
// colour (16), render flags (4), entity (4), the indices from byte 56 (0xFF…-restarted fans),
// padding to 4, the vertices (position then normal, six f16 or six f32), padding to 4. The
// command's first index is 56 ÷ the index size: the index buffer is bound at byte 0.
inline constexpr std::uint32_t kFaceIndexOffset = 56;
struct PolyhedronFaceBytes {
    std::vector<std::uint8_t> bytes;
    std::uint32_t indexType = 0; // VkIndexType
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t vertexOffset = 0;
};
struct PolyhedronFaceInput {
    const Scene::PolyhedronHullComponent* hull = nullptr;
    float position[3] = {0, 0, 0};
    float colour[4] = {0, 0, 0, 0};
    std::uint32_t renderFlags = 0;
    std::uint32_t entity = 0;
    bool flat = false;
    bool uint8Indices = false; // DeviceCapability IndexTypeUint8
    bool float16 = false;      // DeviceCapability ShaderFloat16
};
PolyhedronFaceBytes buildPolyhedronFaceBytes(const PolyhedronFaceInput& in);

// The faces of a built hull as they are drawn: triangle fans separated by kFaceRestart, each
// vertex six floats (the position relative to the polyhedron's centre, then the normal: the
// face's with flat shading, else the vertex's direction from the centre). Faces with fewer than
// three vertices or naming vertices the hull lacks are left out; no hull or an unbuilt one gives
// nothing.
inline constexpr std::uint32_t kFaceRestart = 0xFFFFFFFFu;
struct PolyhedronFaceFans {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
};
PolyhedronFaceFans buildPolyhedronFaceFans(const Scene::PolyhedronHullComponent* hull, bool flat);

// Whether the views keep a face record for the entity: valid, not deleted, with a valid hull.
// The caller holds the structure lock.
bool polyhedronHasFaces(const entt::registry& registry, entt::entity entity);

// The faces the views draw (polyhedra with a face record that are visible), in list order, on
// the processor; the polyhedra switch of the view is the caller's. The caller holds no
// structure lock.
struct DrawnPolyhedronFaces {
    entt::entity entity = entt::null;
    ColorRgba colour;
    std::array<float, 3> position{};
    PolyhedronFaceFans fans;
};
std::vector<DrawnPolyhedronFaces> drawnPolyhedronFaces(Structure& structure);

// Creates missing records, rebuilds the dirty or requested ones and refills the four lists.
// GUI thread; the caller holds faceMapMutex and no structure lock. True when every buffer
// that was built synchronised.
bool gatherPolyhedronFaces(PolyhedronFaceMap& map, Structure& structure, const std::vector<std::uint32_t>& polyhedra);

} // namespace Tolmerand::Vulkan
