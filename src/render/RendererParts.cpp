#include "render/RendererParts.h"

#include <algorithm>      // std::min
#include <mutex>          // std::lock_guard
#include <shared_mutex>   // std::shared_lock
#include <string>         // font names
#include <unordered_set>  // the names labels use

#include "render/AlphaBuffer.h"          // AlphaBuffer
#include "render/RenderView.h"           // RenderView
#include "render/SceneRenderer.h"        // SceneRenderer
#include "render/ViewPassInfo.h"         // ViewPassInfo
#include "render/text/FontCache.h"      // FontCache, createMsdfFont
#include "render/text/FontDiscovery.h"  // discoverFonts
#include "render/text/LabelTextLayout.h" // LabelBuffers, layoutLabelText
#include "scene/Components.h"            // DeletedComponent
#include "scene/KindComponents.h"        // LabelDataComponent
#include "scene/Structure.h"             // Structure
#include "settings/RendererSettings.h"   // setRendererFeature
#include "vulkan/VulkanContext.h"        // VulkanContext, deviceWaitIdle
#include "vulkan/VulkanLog.h"            // logCategoryVulkan

#if __has_include("render/ObjectDraws.h")
#include "render/ObjectDraws.h"
#define QUORVIN_HAS_OBJECT_DRAWS 1
#endif
#if __has_include("render/ScenePass.h")
#include "render/ScenePass.h"
#define QUORVIN_HAS_SCENE_PASS 1
#endif

namespace Tolmerand::Vulkan {

std::shared_ptr<AlphaBuffer> makeAlphaBuffer(VulkanContext* context) { return std::make_shared<AlphaBuffer>(context); }

std::shared_ptr<FontCache> makeFontCache(VulkanContext* context)
{
    auto cache = std::make_shared<FontCache>();
    cache->context = context;
    discoverFonts(*cache);
    return cache;
}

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

bool loadLabelFont(SceneRenderer& renderer)
{
    if (!renderer.fontCache)
        return false;
    FontCache& cache = *renderer.fontCache;
    cache.owner = &renderer;
    cache.context = renderer.owner;
    cache.clear();
    return createMsdfFont(cache, kDefaultLabelFont);
}

void releaseFonts(SceneRenderer& renderer)
{
    if (renderer.fontCache)
        renderer.fontCache->clear();
}

void evictUnusedFonts(SceneRenderer& renderer)
{
    if (!renderer.fontCache || renderer.fontCache->fonts.size() <= 1)
        return;
    std::unordered_set<std::string> used;
    used.reserve(32);
    if (renderer.forEachStructure)
        renderer.forEachStructure([&](const std::shared_ptr<Structure>& structure) {
            if (!structure)
                return;
            const EntityLists::List labels = structure->entityLists.copyOf(&EntityLists::allLabels);
            std::shared_lock hold(structure->lock);
            for (const entt::entity e : labels)
                if (const auto* data = structure->registry.valid(e)
                        ? structure->registry.try_get<Scene::LabelDataComponent>(e) : nullptr)
                    used.insert(data->font);
        });
    FontCache& cache = *renderer.fontCache;
    std::vector<std::string> unused;
    for (const auto& [name, font] : cache.fonts)
        if (name != kDefaultLabelFont && used.count(name) == 0)
            unused.push_back(name);
    if (unused.empty())
        return;
    // The last frames may still sample these atlases.
    if (renderer.owner != nullptr)
        deviceWaitIdle(*renderer.owner);
    for (const std::string& name : unused)
        cache.erase(name);
}

bool updateViewLabels(SceneRenderer& renderer, RenderView& view, Structure& structure)
{
    std::shared_ptr<LabelBuffers>& store = renderer.viewStores[view.id].labels;
    if (!store)
        store = std::make_shared<LabelBuffers>(renderer.owner, renderer.fontCache.get());
    LabelBuffers& labels = *store;
    std::lock_guard hold(labels.mutex);
    // Labels with text that are not deleted.
    std::vector<entt::entity> listed = structure.entityLists.copyOf(&EntityLists::allLabels);
    {
        std::shared_lock read(structure.lock);
        const entt::registry& registry = structure.registry;
        std::erase_if(listed, [&](entt::entity e) {
            if (!registry.valid(e) || registry.all_of<Scene::DeletedComponent>(e))
                return true;
            const auto* data = registry.try_get<Scene::LabelDataComponent>(e);
            return data == nullptr || data->text.empty();
        });
    }
    std::unordered_set<std::uint32_t> kept;
    kept.reserve(listed.size());
    for (const entt::entity e : listed)
        kept.insert(static_cast<std::uint32_t>(e));
    std::vector<std::uint32_t> gone;
    for (const auto& [id, entry] : labels.entries)
        if (kept.count(id) == 0)
            gone.push_back(id);
    for (const std::uint32_t id : gone)
        labels.erase(id);
    if (view.labelsDirty != 0)
        labels.rebuildAll = true;
    const bool laidOut = layoutLabelText(labels, structure, listed);
    labels.rebuildAll = false;
    view.labelsDirty = 0;
    return !gone.empty() && laidOut;
}

bool hasTransparentLabels(const ViewPassInfo& info)
{
    const auto* labels = static_cast<const LabelBuffers*>(info.labels);
    return labels != nullptr && !labels->drawList(LabelCategory::Transparent).empty();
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
