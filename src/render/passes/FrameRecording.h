// Frame recording with render on demand: which scene views a frame draws, the per-view pass
// record, and the barrier that opens every view's scene passes.
#pragma once
#include <vulkan/vulkan_core.h>  // VkCommandBuffer, VkBuffer

#include "render/passes/ViewPassInfo.h"  // ViewPassInfo

namespace Scene {
struct SceneContext;
struct CameraData;
} // namespace Scene

namespace Tolmerand::Vulkan {

class SceneRenderer;
class RenderView;

// Fills the pass record of `view` from the scene context and a camera record.
ViewPassInfo prepareView(SceneRenderer& renderer, RenderView& view, const Scene::SceneContext& scene,
                         const Scene::CameraData& camera, bool exporting);
// The barrier that opens a view's scene passes (called first by recordScenePasses).
void recordTransferBarriers(SceneRenderer& renderer, VkCommandBuffer commandBuffer, VkBuffer pickingBuffer);
// The preview size of a camera: 256 × 256, or after its fixed aspect ratio.
void previewSize(bool fixedAspect, float aspect, float out[2]);

} // namespace Tolmerand::Vulkan
