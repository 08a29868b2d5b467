// The scene passes of one render view, recorded into the scene command buffer: the reset of
// the per-kind draw commands, the view and light blocks, the background, culling and level of
// detail on the GPU, the opaque pass, the transparent pass into the fragment store, overlay
// labels, ambient occlusion, composition, the view output and the copy of the picking result.
// Layering: render/ may use vulkan/, never the reverse.
#pragma once

#include <cstdint>               // fixed-width fields
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

#include "scene/ObjectKind.h"                   // BufferSlotId
#include "render/passes/BackgroundPipeline.h"  // BackgroundPushBlock
#include "render/passes/CullPipeline.h"        // CullPushBlock

namespace Scene {
struct CameraData;
}

namespace Tolmerand::Vulkan {

class SceneRenderer;
struct ObjectDrawContext;
struct ViewPassInfo;

// The four slots of one (kind, pass) pair; pairs run k = 0 … 11, opaque before transparent.
struct KindSlotSet {
    BufferSlotId instances;
    BufferSlotId counters;
    BufferSlotId commands;
    BufferSlotId visibleList;
};
KindSlotSet kindSlotSet(int pair);
// The mesh of command j of an instance slot's level-of-detail family (base + 3 − j).
std::uint32_t levelMesh(BufferSlotId instanceSlot, int level);


// Projected pixels per unit of length at the look-at distance.
float pixelsPerUnit(const Scene::CameraData& camera);
// The 752-byte view block of a camera record: nine matrices, position, eye, look-at, view
// vector, then the scalar tail (projection type at 676, viewport at 680, near and far at 688,
// field of view at 696, orthographic extent at 704).
void packViewBlock(const Scene::CameraData& camera, std::uint8_t out[752]);

void recordScenePasses(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const ViewPassInfo& info);
void prepareSceneAttachments(ObjectDrawContext& draws, VkCommandBuffer commandBuffer);
void beginScenePass(ObjectDrawContext& draws, VkCommandBuffer commandBuffer, const ViewPassInfo& info, bool multisampled);
void finishSceneAttachments(ObjectDrawContext& draws, VkCommandBuffer commandBuffer);
// Whether any part of the view is transparent: instances, axes, surfaces, faces or labels.
bool hasTransparentContent(const SceneRenderer& renderer, const ViewPassInfo& info);

} // namespace Tolmerand::Vulkan
