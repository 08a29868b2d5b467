/*
 * Passes the renderer's calls on to its transparency store, its four object pipeline sets and the
 * scene-pass recording. The store object must already exist, since createAlphaBuffer fails without
 * one, whereas the draw context is made on first use. Creating the store sets the AlphaBuffer
 * feature from its capacity, and the per-frame rule then runs only while that feature is on. Most
 * calls on a missing store do nothing or report failure, so callers need no check of their own.
 */
#include "render/RendererParts.h"

#include <algorithm>  // std::min

#include "render/passes/AlphaBuffer.h"         // AlphaBuffer
#include "render/passes/ObjectDraws.h"         // ObjectDrawContext, the object pipeline sets
#include "render/SceneRenderer.h"       // SceneRenderer
#include "render/passes/ScenePass.h"           // recordScenePasses
#include "settings/RendererSettings.h"  // setRendererFeature
#include "vulkan/VulkanContext.h"       // VulkanContext
#include "vulkan/VulkanLog.h"           // logCategoryVulkan

namespace Tolmerand::Vulkan {

std::shared_ptr<AlphaBuffer> makeAlphaBuffer(VulkanContext* context) { return std::make_shared<AlphaBuffer>(context); }

bool createObjectPipelineSets(SceneRenderer& renderer)
{
    // Made once and kept: destroyObjectPipelineSets destroys the sets but leaves the context,
    // which a later creation fills again.
    if (!renderer.objectDraws) {
        renderer.objectDraws = std::make_shared<ObjectDrawContext>();
    }
    ObjectDrawContext& draws = *renderer.objectDraws;
    draws.context = renderer.owner;
    draws.renderer = &renderer;
    // Fill with one sample, fill multisampled, line with one sample, line multisampled.
    for (int i = 0; i < 4; ++i) {
        createObjectPipelineSet(draws.sets[i], renderer.owner, i < 2 ? VK_POLYGON_MODE_FILL : VK_POLYGON_MODE_LINE);
        // Odd indices are the multisampled sets. Index 2, for example, is line mode with one
        // sample. A failure returns at once and leaves the earlier sets for
        // destroyObjectPipelineSets.
        if (!finishObjectPipelineSet(draws, draws.sets[i], (i % 2) == 1))
            return false;
    }
    return true;
}

void destroyObjectPipelineSets(SceneRenderer& renderer)
{
    if (renderer.objectDraws)
        for (ObjectPipelineSet& set : renderer.objectDraws->sets)
            destroyObjectPipelineSet(set);
}

bool createAlphaBuffer(SceneRenderer& renderer)
{
    if (!renderer.alphaBuffer)
        return false;
    // The store gets a pointer into the renderer, so it must not use it after the renderer is
    // gone. It is set before create so that creation already has it.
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
    recordScenePasses(renderer, commandBuffer, info);
}

AlphaBufferState alphaBufferState(const SceneRenderer& renderer)
{
    // Without a store the defaults go out, with adaptive true. A store that has no header buffer
    // still reports its sizes, with exists false.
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
    // A request of 5000 becomes 4096. A size of 0 gives capacity 0 without asking
    // alphaBufferCapacity.
    store->sizeMiB = std::min<std::uint32_t>(sizeMiB, 4096);
    store->capacity = store->sizeMiB == 0 ? 0 : alphaBufferCapacity(store->sizeMiB, store->hasAtomic64);
}

} // namespace Tolmerand::Vulkan
