// The text layer: the label fonts, the views' label stores and the label draws of the scene
// passes, reached by the renderer through its LabelLayer.
#include "render_text/TextLayer.h"

#include <algorithm>      // std::min
#include <cstring>        // std::memcpy
#include <mutex>          // std::lock_guard
#include <shared_mutex>   // std::shared_lock
#include <string>         // font names
#include <unordered_set>  // the names labels use

#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "render/passes/Composition.h"           // imageBarrier, recordBarriers
#include "render/passes/ObjectDraws.h"           // ObjectDrawContext, setCullAndDepth
#include "render/RenderView.h"            // RenderView
#include "render/SceneRenderer.h"         // SceneRenderer
#include "render/passes/ViewPassInfo.h"          // ViewPassInfo
#include "render_text/FontCache.h"        // FontCache, createMsdfFont
#include "render_text/FontDiscovery.h"    // discoverFonts
#include "render_text/LabelTextLayout.h"  // LabelBuffers, layoutLabelText
#include "scene/Components.h"             // DeletedComponent
#include "scene/KindComponents.h"         // LabelDataComponent
#include "scene/Structure.h"              // Structure
#include "vulkan/VulkanContext.h"         // VulkanContext, deviceWaitIdle

namespace Tolmerand::Vulkan {

// The context is set before discoverFonts gets the cache, and the cache is in the renderer before
// the layer is built on it. No font is created in this function; that is left to loadFonts.
void attachTextLayer(SceneRenderer& renderer)
{
    auto cache = std::make_shared<FontCache>();
    cache->context = renderer.owner;
    discoverFonts(*cache);
    renderer.fontCache = std::move(cache);
    renderer.labelLayer = std::make_unique<TextLayer>(renderer);
}

// Starts over with an empty cache that holds just the default font if creation succeeds. The owner
// is set here because attachTextLayer fills in the context alone. False without a cache or when
// the default font cannot be created.
bool TextLayer::loadFonts()
{
    SceneRenderer& renderer = renderer_;
    if (!renderer.fontCache)
        return false;
    FontCache& cache = *renderer.fontCache;
    cache.owner = &renderer;
    cache.context = renderer.owner;
    cache.clear();
    return createMsdfFont(cache, kDefaultLabelFont);
}

// Empties the cache but keeps the cache object, so loadFonts can fill it again later.
void TextLayer::releaseFonts()
{
    SceneRenderer& renderer = renderer_;
    if (renderer.fontCache)
        renderer.fontCache->clear();
}

// Collects the font names used by the labels of the structures, then erases the cached fonts
// outside that set. The default font is kept even when no label names it, so with one font or none
// the scan is skipped.
void TextLayer::evictUnusedFonts()
{
    SceneRenderer& renderer = renderer_;
    if (!renderer.fontCache || renderer.fontCache->fonts.size() <= 1)
        return;
    std::unordered_set<std::string> used;
    used.reserve(32);
    if (renderer.forEachStructure)
        renderer.forEachStructure([&](const std::shared_ptr<Structure>& structure) {
            if (!structure)
                return;
            // The list is a copy taken before the registry lock, so an entity in it may be gone by
            // the time it is read; the valid check below covers that.
            const EntityLists::List labels = structure->entityLists.copyOf(&EntityLists::allLabels);
            std::shared_lock hold(structure->lock);
            for (const entt::entity e : labels)
                if (const auto* data = structure->registry.valid(e)
                        ? structure->registry.try_get<Scene::LabelDataComponent>(e) : nullptr)
                    used.insert(data->font);
        });
    FontCache& cache = *renderer.fontCache;
    // Names are gathered first and erased later, since erasing inside the loop would invalidate
    // the iterator that walks the map.
    std::vector<std::string> unused;
    for (const auto& [name, font] : cache.fonts)
        if (name != kDefaultLabelFont && used.count(name) == 0)
            unused.push_back(name);
    // Leaving here spares the device wait, which stalls the GPU work, in the usual case of nothing
    // to evict.
    if (unused.empty())
        return;
    // The last frames may still sample these atlases.
    if (renderer.owner != nullptr)
        deviceWaitIdle(*renderer.owner);
    for (const std::string& name : unused)
        cache.erase(name);
}

// Brings one view's label store in line with the structure: filters the listed labels, drops the
// entries of labels that are gone, then runs the layout pass. The store is created at the view's
// first call and kept under the view's id.
bool TextLayer::updateViewLabels(RenderView& view, Structure& structure)
{
    SceneRenderer& renderer = renderer_;
    std::shared_ptr<LabelBuffers>& store = renderer.viewStores[view.id].labels;
    if (!store)
        store = std::make_shared<LabelBuffers>(renderer.owner, renderer.fontCache.get());
    LabelBuffers& labels = *store;
    // Held to the end of the function, because both the erasing of entries and layoutLabelText
    // need it.
    std::lock_guard hold(labels.mutex);
    // Labels with text that are not deleted.
    std::vector<entt::entity> listed = structure.entityLists.copyOf(&EntityLists::allLabels);
    {
        // This shared lock ends with the enclosing block, before layoutLabelText is called with
        // the structure.
        std::shared_lock read(structure.lock);
        const entt::registry& registry = structure.registry;
        std::erase_if(listed, [&](entt::entity e) {
            if (!registry.valid(e) || registry.all_of<Scene::DeletedComponent>(e))
                return true;
            const auto* data = registry.try_get<Scene::LabelDataComponent>(e);
            return data == nullptr || data->text.empty();
        });
    }
    // Entries are keyed by the entity's whole number, which in entt includes a version. A new
    // label in a reused slot therefore normally has another key and does not take over the old
    // label's entry.
    std::unordered_set<std::uint32_t> kept;
    kept.reserve(listed.size());
    for (const entt::entity e : listed)
        kept.insert(static_cast<std::uint32_t>(e));
    // Erasing goes through a separate list for the same reason as in evictUnusedFonts. It has to
    // precede the layout pass, which expects no entries of unlisted labels.
    std::vector<std::uint32_t> gone;
    for (const auto& [id, entry] : labels.entries)
        if (kept.count(id) == 0)
            gone.push_back(id);
    for (const std::uint32_t id : gone)
        labels.erase(id);
    // A dirty view asks for a full layout, not just for the changed labels. The request holds for
    // one pass: both flags are cleared after it.
    if (view.labelsDirty != 0)
        labels.rebuildAll = true;
    const bool laidOut = layoutLabelText(labels, structure, listed);
    labels.rebuildAll = false;
    view.labelsDirty = 0;
    return !gone.empty() && laidOut;
}

// Tests the draw list alone. A listed label can still be passed over by forEachDrawableLabel, so
// true does not promise that a draw will follow.
bool TextLayer::hasTransparentLabels(const ViewPassInfo& info) const
{
    const auto* labels = static_cast<const LabelBuffers*>(info.labels);
    return labels != nullptr && !labels->drawList(LabelCategory::Transparent).empty();
}

// Gives the GPU address and the element count of the entity buffer. The result is empty while
// there is no buffer or it has no address yet, so callers must accept an empty array.
LabelEntityArray TextLayer::entityArray(const ViewPassInfo& info) const
{
    const auto* labels = static_cast<const LabelBuffers*>(info.labels);
    if (labels == nullptr || !labels->entityBuffer || labels->entityBuffer->deviceAddress == 0)
        return {};
    return {labels->entityBuffer->deviceAddress, static_cast<std::uint32_t>(labels->entityBuffer->data.size())};
}

namespace {

// The 52-byte push block of the scene labels; the overlay labels push its first 36 bytes.
struct LabelPushBlock {
    float viewSize[2] = {0, 0};
    float atlasSize[2] = {0, 0};
    float pixelRange = 2.0f;  // the atlas's distance range in pixels
    float atlasScale = 48.0f; // pixels per em of the atlas, layout units per Å
    float renderScale[2] = {1, 1};
    std::int32_t inspected = -1;
    std::uint32_t pass = 1;
    std::uint32_t capacity = 0;
    std::uint32_t eight = 8;
    std::uint32_t style = 0; // the label type: 2 draws on top
};
// Thirteen 4-byte values make 52 bytes without padding. The first nine, viewSize to inspected, are
// the 36 bytes the overlay pushes, so a field added before pass would shift what that pipeline
// receives.
static_assert(sizeof(LabelPushBlock) == 52);

// Fills in what depends on the view alone. The atlas size follows the font and is set in the draw
// loops, while pass, capacity and style are set by drawSceneLabels. A 32-bit word of all ones in
// viewWords[1] becomes -1, the default of inspected.
LabelPushBlock labelPushBlock(const ViewPassInfo& info)
{
    LabelPushBlock block;
    block.viewSize[0] = static_cast<float>(info.width);
    block.viewSize[1] = static_cast<float>(info.height);
    block.renderScale[0] = info.renderScale[0];
    block.renderScale[1] = info.renderScale[1];
    block.inspected = static_cast<std::int32_t>(info.viewWords[1]);
    return block;
}

// The entries of one draw list that can be drawn: a created buffer and a draw command.
template<typename Fn>
void forEachDrawableLabel(const LabelBuffers& labels, LabelCategory category, Fn&& fn)
{
    for (const std::uint32_t id : labels.drawList(category)) {
        // The lists hold ids, not pointers, so an id whose entry has been erased is skipped
        // instead of being followed.
        const auto found = labels.entries.find(id);
        if (found == labels.entries.end())
            continue;
        const LabelGeometry& g = found->second;
        if (g.buffer && g.buffer->buffer != VK_NULL_HANDLE && g.drawCount != 0)
            fn(g);
    }
}

// One buffer serves four purposes: draw command at offset 0, instance, vertices and indices.
// Binding 0 reads the vertices and binding 1 the instance.
void drawLabelBlock(QVulkanDeviceFunctions& f, VkCommandBuffer cb, const LabelGeometry& g)
{
    const VkBuffer buffers[2] = {g.buffer->buffer, g.buffer->buffer};
    const VkDeviceSize offsets[2] = {g.vertexOffset, kLabelInstanceOffset};
    f.vkCmdBindVertexBuffers(cb, 0, 2, buffers, offsets);
    // The block's draw command starts at indexOffset ÷ index size (see buildLabelBlock).
    f.vkCmdBindIndexBuffer(cb, g.buffer->buffer, 0, g.indexType);
    // The stride of 20 is the size of VkDrawIndexedIndirectCommand, five 32-bit values. As the
    // index buffer is bound at offset 0, firstIndex counts from the start of the block: 16-bit
    // indices at byte 1200 need a firstIndex of 600.
    f.vkCmdDrawIndexedIndirect(cb, g.buffer->buffer, 0, g.drawCount, 20);
}

// Keeps only the pointer, so the image info must live until the descriptors have been pushed. The
// write goes to binding 0, where both label pipelines expect the atlas.
VkWriteDescriptorSet atlasWrite(const VkDescriptorImageInfo* image)
{
    return {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 0, 0, 1,
            VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, image, nullptr, nullptr};
}

} // namespace

// The in-structure labels of one pass (1 opaque, 0 transparent) with depth write off.
void TextLayer::drawSceneLabels(VkCommandBuffer cb, LabelPipeline& pipeline, const ViewPassInfo& info,
                                std::uint32_t pass, std::uint32_t capacity, const VkWriteDescriptorSet* objectWrites,
                                std::uint32_t objectWriteCount)
{
    SceneRenderer& renderer = renderer_;
    const auto* labels = static_cast<const LabelBuffers*>(info.labels);
    const LabelCategory category = pass == 1 ? LabelCategory::Opaque : LabelCategory::Transparent;
    // Bit 0x20 of showFlags switches labels on, here and in drawOverlayLabels. Leaving before the
    // bind records nothing into the command buffer.
    if (labels == nullptr || (info.showFlags & 0x20) == 0 || labels->drawList(category).empty() || !renderer.fontCache)
        return;
    QVulkanDeviceFunctions& f = *renderer.owner->functions;
    pipeline.bind(cb);
    // Without culling a label's quads are drawn whichever side faces the viewer.
    setCullAndDepth(renderer, cb, VK_CULL_MODE_NONE, false, false);
    LabelPushBlock block = labelPushBlock(info);
    block.pass = pass;
    block.capacity = capacity;
    // The draw lists are sorted by font, so labels sharing an atlas follow one another and
    // comparing with the last view is enough to avoid repeated pushes.
    VkImageView lastAtlas = VK_NULL_HANDLE;
    bool pushed = false;
    forEachDrawableLabel(*labels, category, [&](const LabelGeometry& g) {
        const MsdfFont* font = renderer.fontCache->find(g.font);
        if (font == nullptr || font->atlas.view == VK_NULL_HANDLE || font->sampler == VK_NULL_HANDLE)
            return;
        const std::uint32_t style = static_cast<std::uint32_t>(g.labelType);
        // State is pushed only when it changes. For labels with fonts A, A, B and types 0, 2, 2
        // the first pushes descriptors and constants, the second constants alone, the third both.
        // The pushed flag is needed because a first label of type 0 already equals the block's
        // default style.
        if (!pushed || font->atlas.view != lastAtlas || style != block.style) {
            if (!pushed || font->atlas.view != lastAtlas) {
                const VkDescriptorImageInfo image{font->sampler, font->atlas.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
                VkWriteDescriptorSet writes[7];
                // The array has seven slots and the atlas takes the first, so at most six object
                // writes are passed on.
                const std::uint32_t count = std::min<std::uint32_t>(objectWriteCount, 6);
                writes[0] = atlasWrite(&image);
                for (std::uint32_t i = 0; i < count; ++i)
                    writes[1 + i] = objectWrites[i];
                renderer.owner->deviceFunctions.vkCmdPushDescriptorSetKHR(cb, VK_PIPELINE_BIND_POINT_GRAPHICS,
                                                                          pipeline.layout, 0, 1 + count, writes);
                block.atlasSize[0] = static_cast<float>(font->atlasWidth);
                block.atlasSize[1] = static_cast<float>(font->atlasHeight);
                lastAtlas = font->atlas.view;
            }
            block.style = style;
            pipeline.pushConstants(cb, VK_SHADER_STAGE_ALL_GRAPHICS, &block, sizeof block, 0);
            pushed = true;
        }
        drawLabelBlock(f, cb, g);
    });
}

// Draws the on-screen labels over the finished scene in a rendering pass of its own. The early
// returns come before the first barrier, so a frame without such labels leaves the attachments in
// their shader-read layout.
void TextLayer::drawOverlayLabels(ObjectDrawContext& draws, VkCommandBuffer cb, const ViewPassInfo& info)
{
    const auto* labels = static_cast<const LabelBuffers*>(info.labels);
    if (labels == nullptr || (info.showFlags & 0x20) == 0 || labels->drawList(LabelCategory::OnScreen).empty())
        return;
    SceneRenderer& renderer = *draws.renderer;
    if (!renderer.fontCache)
        return;
    VulkanContext& context = *draws.context;
    QVulkanDeviceFunctions& f = *context.functions;
    using K = AttachmentKind;
    // The order matters: the first three become colour attachments 0 to 2 and the last is the
    // depth attachment, which the loops below recognise by index 3.
    const K kinds[4] = {K::Normal, K::Colour, K::ObjectId, K::Depth};
    constexpr VkPipelineStageFlags2 colourOutput = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
    constexpr VkPipelineStageFlags2 depthTests = VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT
        | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT;
    constexpr VkAccessFlags2 depthAccess = VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT
        | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
    constexpr VkAccessFlags2 colourAccess = VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
    // The finished attachments go back to attachment layout for this pass, then to the
    // compute passes that read them.
    VkImageMemoryBarrier2 before[4], after[4];
    for (int i = 0; i < 4; ++i) {
        const bool depth = i == 3;
        const VkImageAspectFlags aspect = depth ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
        const VkImage image = renderer.attachmentImage(kinds[i]);
        // Waits for the compute and fragment shaders that read the image, then opens it for
        // attachment access. The second barrier is the exact reverse, so later passes find the
        // layout they had before.
        before[i] = imageBarrier(image, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                                 VK_ACCESS_2_SHADER_READ_BIT, depth ? depthTests : colourOutput,
                                 depth ? depthAccess : colourAccess, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                                 VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL, aspect);
        after[i] = imageBarrier(image, depth ? depthTests : colourOutput, depth ? depthAccess : colourAccess,
                                VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                                VK_ACCESS_2_SHADER_READ_BIT, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL,
                                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, aspect);
    }
    // The layout changes are recorded before rendering begins and after it ends, as Vulkan does
    // not allow them inside a dynamic rendering pass.
    recordBarriers(renderer, cb, before, 4);
    VkRenderingAttachmentInfo attachments[4]{};
    for (int i = 0; i < 4; ++i) {
        attachments[i].sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
        attachments[i].imageView = renderer.attachmentView(kinds[i]);
        attachments[i].imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
        // Loading keeps the scene already in the attachments; clearing would leave the labels
        // alone in the image.
        attachments[i].loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
        attachments[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    }
    VkRenderingInfo rendering{};
    rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
    rendering.renderArea = {{0, 0}, {info.width, info.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = 3;
    rendering.pColorAttachments = attachments;
    rendering.pDepthAttachment = &attachments[3];
    context.deviceFunctions.vkCmdBeginRendering(cb, &rendering);
    const VkRect2D scissor{{0, 0}, {info.width, info.height}};
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(info.width), static_cast<float>(info.height), 0.0f, 1.0f};
    f.vkCmdSetScissor(cb, 0, 1, &scissor);
    f.vkCmdSetViewport(cb, 0, 1, &viewport);
    OverlayLabelPipeline& pipeline = renderer.labelPipeline;
    pipeline.bind(cb);
    LabelPushBlock block = labelPushBlock(info);
    // Bound at binding 4 next to the atlas. It is the same for all labels of this pass.
    const VkDescriptorBufferInfo highlight{renderer.highlightBlock.buffer, 0, VK_WHOLE_SIZE};
    VkImageView lastAtlas = VK_NULL_HANDLE;
    forEachDrawableLabel(*labels, LabelCategory::OnScreen, [&](const LabelGeometry& g) {
        const MsdfFont* font = renderer.fontCache->find(g.font);
        if (font == nullptr || font->atlas.view == VK_NULL_HANDLE || font->sampler == VK_NULL_HANDLE)
            return;
        // No extra flag is needed for the first label: lastAtlas starts as null and a null view
        // was rejected just above, so the two differ. Style plays no part, since it lies beyond
        // the 36 bytes pushed here.
        if (font->atlas.view != lastAtlas) {
            const VkDescriptorImageInfo image{font->sampler, font->atlas.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
            const VkWriteDescriptorSet writes[2] = {
                atlasWrite(&image),
                {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 4, 0, 1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                 nullptr, &highlight, nullptr},
            };
            context.deviceFunctions.vkCmdPushDescriptorSetKHR(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout, 0, 2,
                                                              writes);
            block.atlasSize[0] = static_cast<float>(font->atlasWidth);
            block.atlasSize[1] = static_cast<float>(font->atlasHeight);
            pipeline.pushConstants(cb, VK_SHADER_STAGE_ALL_GRAPHICS, &block, 36, 0);
            lastAtlas = font->atlas.view;
        }
        drawLabelBlock(f, cb, g);
    });
    context.deviceFunctions.vkCmdEndRendering(cb);
    recordBarriers(renderer, cb, after, 4);
}

} // namespace Tolmerand::Vulkan
