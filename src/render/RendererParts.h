// The scene renderer's calls into the transparency store, the object pipeline sets, the label
// fonts and the scene-pass recording, gathered in one place so that SceneRenderer.h can hold
// those objects without their headers.
#pragma once
#include <cstdint>               // uint32_t
#include <memory>                // std::shared_ptr
#include <vulkan/vulkan_core.h>  // VkCommandBuffer

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneRenderer;
class AlphaBuffer;
struct FontCache;
struct ViewPassInfo;
class RenderView;

std::shared_ptr<AlphaBuffer> makeAlphaBuffer(VulkanContext* context);
// The label fonts: the discovered faces now, the fonts themselves at init.
std::shared_ptr<FontCache> makeFontCache(VulkanContext* context);

// init step 3 and its release.
bool createObjectPipelineSets(SceneRenderer& renderer);
void destroyObjectPipelineSets(SceneRenderer& renderer);
// init step 6: the store with the configured size; RendererFeature 0 follows whether it holds
// any fragment.
bool createAlphaBuffer(SceneRenderer& renderer);
void destroyAlphaBuffer(SceneRenderer& renderer);
// init step 8 ("Roboto Bold") and the release of every font.
bool loadLabelFont(SceneRenderer& renderer);
void releaseFonts(SceneRenderer& renderer);
// The font cleanup of finishFrame: every loaded font that no label of any open structure names
// is destroyed after one device wait ("Roboto Bold" never is).
void evictUnusedFonts(SceneRenderer& renderer);
// The label step of the per-frame update: drops the entries of labels that are gone or have
// no text, lays the others out (all of them when `labelsDirty` is set) and clears the flag.
// True when entries were dropped and every upload succeeded (a redraw is then due).
bool updateViewLabels(SceneRenderer& renderer, RenderView& view, Structure& structure);
// Whether the view's store holds a label of the transparent list.
bool hasTransparentLabels(const ViewPassInfo& info);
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
