// The object draws of one view inside the rendering passes that the scene pass recording
// opens: the instanced primitive meshes of the twelve object kinds through the indexed
// indirect commands the culling pass filled, polyhedron faces, surfaces over their cell
// ranges, labels, and the reference axes in their corner insets; plus the four object
// pipeline sets (fill or line, one sample or the multisample count). The labels are drawn by
// the renderer's text layer (LabelLayer).
#pragma once

#include <cstddef>               // offsetof
#include <cstdint>               // fixed-width fields
#include <memory>                // std::unique_ptr
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include "scene/ObjectKind.h"         // BufferSlotId
#include "vulkan/pipelines/GraphicsPipeline.h"  // the object pipeline classes

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneRenderer;
struct ViewPassInfo;

// The nine pipelines of one polygon mode and sample count.
struct ObjectPipelineSet {
    std::unique_ptr<InstancedMeshPipeline> cones;       // member 0
    std::unique_ptr<PackedMeshPipeline> spheres;        // member 1
    std::unique_ptr<PulledVertexPipeline> cylinders;    // member 2
    std::unique_ptr<InstancedMeshPipeline> ellipsoids;  // member 3
    std::unique_ptr<PolyhedronFacePipeline> smoothFaces; // member 4
    std::unique_ptr<PolyhedronFacePipeline> flatFaces;  // member 5
    std::unique_ptr<SurfacePipeline> surfaces;          // member 6
    std::unique_ptr<AxesPipeline> axes;                 // member 7
    std::unique_ptr<LabelPipeline> labels;              // member 8
    VkPolygonMode polygonMode = VK_POLYGON_MODE_FILL;   // fill or line
};

struct ObjectDrawContext {
    VulkanContext* context = nullptr;
    SceneRenderer* renderer = nullptr;
    // Fill with one sample, fill multisampled, line with one sample, line multisampled.
    ObjectPipelineSet sets[4];
};

// One instanced kind of the draw tables: the slots it reads and the mesh it binds.
struct KindDrawRecord {
    BufferSlotId instances;
    std::uint32_t meshId;
    BufferSlotId visibleList;
    BufferSlotId commands;
};
// The draw tables by draw index (0 atoms … 11 vector heads).
const KindDrawRecord& kindDrawRecord(int drawIndex, bool transparent);
// Whether the view's visibility switches let the instance slot draw.
bool slotShown(const ViewPassInfo& info, BufferSlotId instanceSlot);

// The 128-byte push block of the object pipelines.
struct ObjectPushBlock {
    std::uint32_t pass = 1;  // 1 opaque, 0 transparent
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pixelCount = 0;
    std::uint32_t capacity = 0;
    std::uint32_t eight = 8;
    std::uint32_t subPass = 0;
    std::uint32_t cylinderSegments = 0;
    std::uint64_t visibleList = 0;
    float surfaceTransform[16] = {};
    std::uint64_t instanceList = 0; // the instance array whose indices the visible list holds
    std::uint32_t reserved[4] = {};
};
static_assert(sizeof(ObjectPushBlock) == 128);
static_assert(offsetof(ObjectPushBlock, instanceList) == 104, "the shaders read it there");

// Sets up the nine members for the polygon mode (fill or line); creates nothing.
void createObjectPipelineSet(ObjectPipelineSet& set, VulkanContext* context, VkPolygonMode polygonMode);
// Gives the members the multisample count when asked and creates them on the device.
[[nodiscard]] bool finishObjectPipelineSet(ObjectDrawContext& draws, ObjectPipelineSet& set, bool multisampled);
[[nodiscard]] bool createSetPipeline(GraphicsPipeline& pipeline, std::int32_t fragmentShader);
void destroyObjectPipelineSet(ObjectPipelineSet& set);

void drawOpaqueObjects(ObjectDrawContext& draws, VkCommandBuffer commandBuffer, const ViewPassInfo& info,
                       ObjectPipelineSet& set);
void drawTransparentObjects(ObjectDrawContext& draws, VkCommandBuffer commandBuffer, const ViewPassInfo& info,
                            ObjectPipelineSet& set);
// The opaque reference axes of the view, each in its corner viewport (inside the opaque pass).
void drawReferenceAxes(ObjectDrawContext& draws, VkCommandBuffer commandBuffer, const ViewPassInfo& info,
                       ObjectPipelineSet& set);
// The dynamic cull mode (when `cullDynamic`) and depth writes of the next draws.
void setCullAndDepth(SceneRenderer& renderer, VkCommandBuffer commandBuffer, VkCullModeFlags cull, bool depthWrite,
                     bool cullDynamic);

// The clip transform of one repetition (i, j, k) of a surface: C × M', with M' the surface's
// grid matrix and model translation moved by i·a + j·b + k·c (a, b, c the cell vectors).
void surfaceRepetitionTransform(float out[16], const float camera[16], const float gridMatrix[9],
                                const float modelMatrix[16], const float cell[9], int i, int j, int k);

} // namespace Tolmerand::Vulkan
