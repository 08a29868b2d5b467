#include "render/RendererParts.h"

#include <algorithm>  // std::min

#include "render/AlphaBuffer.h"        // AlphaBuffer
#include "render/SceneRenderer.h"      // SceneRenderer
#include "render/ViewPassInfo.h"       // ViewPassInfo
#include "settings/RendererSettings.h" // setRendererFeature
#include "vulkan/VulkanContext.h"      // VulkanContext
#include "vulkan/VulkanLog.h"          // logCategoryVulkan

#if __has_include("render/ObjectDraws.h")
#include "render/ObjectDraws.h"
#define QUORVIN_HAS_OBJECT_DRAWS 1
#endif
#if __has_include("render/ScenePass.h")
#include "render/ScenePass.h"
#define QUORVIN_HAS_SCENE_PASS 1
#endif

namespace Tolmerand::Vulkan {

// Until the label fonts exist the cache is an empty record.
struct FontCache {};

std::shared_ptr<AlphaBuffer> makeAlphaBuffer(VulkanContext* context) { return std::make_shared<AlphaBuffer>(context); }

std::shared_ptr<FontCache> makeFontCache(VulkanContext*) { return std::make_shared<FontCache>(); }

bool createObjectPipelineSets(SceneRenderer& renderer)
{
#ifdef QUORVIN_HAS_OBJECT_DRAWS
    if (!renderer.objectDraws) {
        renderer.objectDraws = std::make_shared<ObjectDrawContext>();
    }
    ObjectDrawContext& draws = *renderer.objectDraws;
    draws.context = renderer.owner;
    draws.renderer = &renderer;
    // Fill with one sample, fill multisampled, line with one sample, line multisampled.
    for (int i = 0; i < 4; ++i) {
        createObjectPipelineSet(draws.sets[i], renderer.owner, i < 2 ? 0 : 1);
        if (!finishObjectPipelineSet(draws, draws.sets[i], (i % 2) == 1))
            return false;
    }
#else
    (void)renderer;
#endif
    return true;
}

void destroyObjectPipelineSets(SceneRenderer& renderer)
{
#ifdef QUORVIN_HAS_OBJECT_DRAWS
    if (renderer.objectDraws)
        for (ObjectPipelineSet& set : renderer.objectDraws->sets)
            destroyObjectPipelineSet(set);
#else
    (void)renderer;
#endif
}

bool createAlphaBuffer(SceneRenderer& renderer)
{
    if (!renderer.alphaBuffer)
        return false;
    renderer.alphaBuffer->listHeadsCleared = &renderer.alphaCleared;
    if (!renderer.alphaBuffer->create(0))
        return false;
    setRendererFeature(RendererFeature::AlphaBuffer, renderer.alphaBuffer->capacity != 0);
    return true;
}

void destroyAlphaBuffer(SceneRenderer& renderer)
{
    if (renderer.alphaBuffer)
        renderer.alphaBuffer->destroy();
}

bool loadLabelFont(SceneRenderer&) { return true; }

void releaseFonts(SceneRenderer&) {}

void runAlphaBufferRule(SceneRenderer& renderer)
{
    if (renderer.alphaBuffer && rendererSettings().hasFeature(RendererFeature::AlphaBuffer))
        renderer.alphaBuffer->runAdaptiveRule();
}

void readAlphaBufferCounters(SceneRenderer& renderer)
{
    if (!renderer.alphaBuffer || renderer.alphaBuffer->header.buffer == VK_NULL_HANDLE)
        return;
    if (renderer.alphaBuffer->readBackCounters())
        qCWarning(logCategoryVulkan(), "alpha buffer exceeded!");
}

void recordViewPasses(SceneRenderer& renderer, VkCommandBuffer commandBuffer, const ViewPassInfo& info)
{
#ifdef QUORVIN_HAS_SCENE_PASS
    recordScenePasses(renderer, commandBuffer, info);
#else
    (void)renderer;
    (void)commandBuffer;
    (void)info;
#endif
}

AlphaBufferState alphaBufferState(const SceneRenderer& renderer)
{
    AlphaBufferState state;
    if (const AlphaBuffer* store = renderer.alphaBuffer.get()) {
        state.exists = store->header.buffer != VK_NULL_HANDLE;
        state.sizeMiB = store->sizeMiB;
        state.maxSizeMiB = store->maxSizeMiB;
        state.adaptive = store->adaptive;
    }
    return state;
}

void setAlphaBufferAdaptive(SceneRenderer& renderer, bool adaptive)
{
    if (renderer.alphaBuffer)
        renderer.alphaBuffer->adaptive = adaptive;
}

bool recreateAlphaBuffer(SceneRenderer& renderer, std::uint32_t sizeMiB)
{
    if (!renderer.alphaBuffer)
        return false;
    renderer.alphaBuffer->destroy();
    return renderer.alphaBuffer->create(sizeMiB);
}

void resetAlphaBufferSize(SceneRenderer& renderer, std::uint32_t sizeMiB)
{
    AlphaBuffer* store = renderer.alphaBuffer.get();
    if (store == nullptr)
        return;
    store->destroy();
    store->sizeMiB = std::min<std::uint32_t>(sizeMiB, 4096);
    store->capacity = store->sizeMiB == 0 ? 0 : alphaBufferCapacity(store->sizeMiB, store->hasAtomic64);
}

} // namespace Tolmerand::Vulkan
