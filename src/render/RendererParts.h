// The scene renderer's calls into the transparency store, the object pipeline sets and the
// scene-pass recording, gathered in one place so that SceneRenderer.h can hold those objects
// without their headers.
#pragma once
#include <cstdint>               // uint32_t
#include <memory>                // std::shared_ptr
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneRenderer;
class AlphaBuffer;
struct ViewPassInfo;
class RenderView;

std::shared_ptr<AlphaBuffer> makeAlphaBuffer(VulkanContext* context);

// init step 3 and its release.
bool createObjectPipelineSets(SceneRenderer& renderer);
void destroyObjectPipelineSets(SceneRenderer& renderer);
// init step 6: the store with the configured size; RendererFeature 0 follows whether it holds
// any fragment.
bool createAlphaBuffer(SceneRenderer& renderer);
void destroyAlphaBuffer(SceneRenderer& renderer);
// The store's per-frame rule (pending clear, adaptive size); only while RendererFeature 0 is set.
void runAlphaBufferRule(SceneRenderer& renderer);
// The store's counters of the last frame; logs "alpha buffer exceeded!" on an overflow.
void readAlphaBufferCounters(SceneRenderer& renderer);
// The scene passes of one view.
void recordViewPasses(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const ViewPassInfo& info);

// The transparency store's size as the image export sees it.
struct AlphaBufferState {
    bool exists = false;
    std::uint32_t sizeMiB = 0;
    std::uint32_t maxSizeMiB = 0;
    bool adaptive = true;
};
AlphaBufferState alphaBufferState(const SceneRenderer& renderer);
void setAlphaBufferAdaptive(SceneRenderer& renderer, bool adaptive);
// Destroys the store and creates it with `sizeMiB` (0: the setting decides); false on failure.
bool recreateAlphaBuffer(SceneRenderer& renderer, std::uint32_t sizeMiB);
// Destroys the store, sets size (≤ 4096) and capacity without creating anything.
void resetAlphaBufferSize(SceneRenderer& renderer, std::uint32_t sizeMiB);

} // namespace Tolmerand::Vulkan
