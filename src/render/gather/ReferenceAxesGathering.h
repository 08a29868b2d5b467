// The GPU data of reference-axes objects: per axes entity one arrow mesh shared by its three
// arrows and a 244-byte parameter block holding the three indirect draw commands, colours,
// rotations and style values. The view's per-frame update brings them up to date; the object
// draws draw each arrow by one command of the block in a corner inset of the view.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <cstdint>        // fixed-width fields
#include <memory>         // std::unique_ptr
#include <unordered_map>  // std::unordered_map
#include <vector>         // std::vector

#include "ecs/Entity.h"               // entt::entity
#include "vulkan/resources/GpuBufferClasses.h"  // ParameterBlockBuffer, AxesInstanceBuffer, IndexArrayBuffer

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;

// One arrow-mesh vertex: position and normal.
struct AxesVertex {
    float position[3];
    float normal[3];
};
static_assert(sizeof(AxesVertex) == 24);

// The GPU format of the parameter block (little-endian, no padding).
#pragma pack(push, 1)
struct AxesParameterBlock {
    std::uint32_t commands[3][5] = {};  // VkDrawIndexedIndirectCommand per axis
    float colours[3][4] = {};
    float rotations[3][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    std::uint32_t entity = 0;
    std::uint32_t renderFlags = 0;
    float headLength = 0.0f;
    float headScale = 0.0f;  // 0.70710677 × arrowSize
    float length = 0.0f;
    float shaftRadius = 0.0f;
    std::int32_t style = 0;
};
#pragma pack(pop)
static_assert(sizeof(AxesParameterBlock) == 244);

struct AxesRenderRecord {
    explicit AxesRenderRecord(VulkanContext* context);

    ParameterBlockBuffer parameters;
    AxesInstanceBuffer<AxesVertex> meshData;
    IndexArrayBuffer meshIndices;
    AxesParameterBlock block;
    float pivot[2] = {0.5f, 0.5f};
    float screenPosition[2] = {0.0f, 0.0f};
    float screenExtent = 0.0f;  // pixels before scaling: 50 × (length + head length)
    bool opaque = true;

    // Vertices and indices exist on both sides.
    bool complete() const;
    // Destroys the three buffers (the owner calls this before dropping the record).
    void destroy();
};

using AxesBufferMap = std::unordered_map<std::uint32_t, std::unique_ptr<AxesRenderRecord>>;

// Creates records for new entities, rebuilds geometry on request or when incomplete and
// rewrites the parameter block of every entity that asked or when `axesDirty` is set. True
// when any record was created or rewritten.
bool gatherReferenceAxes(VulkanContext* context, AxesBufferMap& axes, std::uint8_t axesDirty, Structure& structure,
                         const std::vector<entt::entity>& entities);

// Destroys every record's buffers and empties the map.
void destroyAxesBuffers(AxesBufferMap& axes);

} // namespace Tolmerand::Vulkan
