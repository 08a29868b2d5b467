// The scene renderer object: construction, device objects (init/release), attachment sets,
// samplers and the sample count. The per-frame operations live in FrameUpdate.cpp,
// FrameRecording.cpp and PickingReadback.cpp.
#include "render/SceneRenderer.h"

#include <algorithm>               // std::min
#include <QSettings>               // the "Renderer/MSAA" entry
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "render/HighlightUniforms.h"  // snapshotHighlightSettings
#include "render/LabelLayer.h"         // LabelLayer, the text layer
#include "render/PrimitiveMeshSet.h"   // primitiveMeshSet, buildPrimitiveMeshes
#include "render/RenderViewList.h"     // RenderViewList
#include "render/RendererClock.h"      // rendererSeconds
#include "render/RendererParts.h"      // the transparency store, object pipeline sets and fonts
#include "settings/RendererSettings.h" // rendererSettings
#include "settings/SettingsStore.h"    // settings
#include "vulkan/CommandPools.h"       // createQueueCommandPool, allocateCommandBuffer, waitTimeline
#include "vulkan/resources/RenderTarget.h"       // RenderTarget, createSampler
#include "vulkan/VulkanContext.h"      // VulkanContext
#include "vulkan/VulkanLog.h"          // logCategoryVulkan

namespace Tolmerand::Vulkan {

namespace {

constexpr VkImageUsageFlags kColourUsage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT
    | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT
    | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
constexpr VkImageUsageFlags kDepthUsage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT
    | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
// Has no transfer bits, so a target with this usage cannot be the source or destination of a copy,
// blit or clear command outside a render pass.
constexpr VkImageUsageFlags kPostUsage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_STORAGE_BIT
    | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
constexpr VkFormat kPacked = VK_FORMAT_A2B10G10R10_UNORM_PACK32;

bool has(const VulkanContext& context, DeviceCapability value) { return hasDeviceCapability(context, value); }

// Format and usage of target `kind` in a set.
void describeTarget(RenderTarget& target, int kind, bool exportSet, VkImageUsageFlags msaaUsage)
{
    // Indexed by target kind. Kinds 4 to 7 repeat the formats of 0 to 3 because they are their
    // multisampled counterparts; init gives them the sample count.
    static constexpr VkFormat formats[13] = {kPacked, kPacked, VK_FORMAT_R32_UINT, VK_FORMAT_D32_SFLOAT,
                                             kPacked, kPacked, VK_FORMAT_R32_UINT, VK_FORMAT_D32_SFLOAT,
                                             VK_FORMAT_R8_UNORM, VK_FORMAT_R8_UNORM, kPacked,
                                             VK_FORMAT_R16G16B16A16_UNORM, VK_FORMAT_R16G16B16A16_UINT};
    VkFormat format = formats[kind];
    // An exported picture keeps 16 bits per channel here, where the on-screen target has 10 bits
    // per colour and 2 for alpha.
    if (kind == 10 && exportSet)
        format = VK_FORMAT_R16G16B16A16_UNORM;
    // Kinds 8 to 12 match none of the branches below and keep this usage.
    VkImageUsageFlags usage = kPostUsage;
    if (kind <= 2)
        usage = kColourUsage;
    else if (kind == 3 || kind == 7)
        usage = kDepthUsage;
    else if (kind >= 4 && kind <= 6)
        usage = msaaUsage;
    // Must compare before the new values are stored, or a change would go unnoticed. The dirty
    // mark is what makes resizeTargets create the image again.
    if (target.imageInfo.format != format || target.imageInfo.usage != usage)
        target.dirty = 1;
    target.imageInfo.format = format;
    target.viewInfo.format = format;
    target.imageInfo.usage = usage;
    target.imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
}

// Describes one of the eight samplers by its index. Index 0 filters linearly with a transparent
// black border, index 3 takes the nearest texel with an opaque white border, and index 5 filters
// linearly and clamps to the edge.
VkSamplerCreateInfo samplerInfo(int index)
{
    VkSamplerCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    const bool nearest = index == 2 || index == 3 || index == 7;
    info.magFilter = info.minFilter = nearest ? VK_FILTER_NEAREST : VK_FILTER_LINEAR;
    info.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    const bool border = index <= 1 || index == 3;
    info.addressModeU = info.addressModeV = info.addressModeW =
        border ? VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER : VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    // Only clamping to the border reads this colour. Index 2 clamps to the edge, so its white has
    // no effect.
    info.borderColor = index == 2 ? VK_BORDER_COLOR_INT_OPAQUE_WHITE
        : index == 3              ? VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE
                                  : VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    info.anisotropyEnable = VK_FALSE;
    info.maxAnisotropy = 1.0f;
    info.compareEnable = VK_FALSE;
    info.compareOp = VK_COMPARE_OP_ALWAYS;
    info.minLod = 0.0f;
    // Equals VK_LOD_CLAMP_NONE, so the sampler itself cuts off no mip level.
    info.maxLod = 1000.0f;
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

// The pipeline needs both the shader module and the descriptor set layout, so the order is fixed
// and the first failure stops the chain. The caller has to run the pipeline's setup call, and its
// shader choice if it has one, beforehand.
template <typename Pipeline>
bool finishCompute(Pipeline& pipeline)
{
    return pipeline.shader.createModule() && pipeline.createDescriptorSetLayout() && pipeline.create();
}

} // namespace

SceneRenderer::SceneRenderer(VulkanContext* context)
    : owner(context), backgroundCompute(context),
      compositePipelines{CompositeComputePipeline(context), CompositeComputePipeline(context)}, maskBuffer(context),
      viewOutputPipelines{ViewOutputComputePipeline(context), ViewOutputComputePipeline(context)},
      cullPipelines{CullComputePipeline(context), CullComputePipeline(context), CullComputePipeline(context)},
      labelPipeline(context), aoPipelines{AmbientOcclusionPipeline(context), AmbientOcclusionPipeline(context)},
      blurPipeline(context), surfacePipelines{SurfaceExtractPipeline(context), SurfaceExtractPipeline(context)},
      countReadback(context), lightBlock(context), highlightBlock(context), viewBlock(context), pickingRecords(context),
      sampleKernel(context), marchingCubes(context), exporter(context, this)
{
    fontCleanupTime = rendererSeconds();
    snapshotHighlightSettings(highlightBlock, true);
    // The store object is needed before init, because createAlphaBuffer returns false when it is
    // missing. Its GPU buffers come only with that call.
    alphaBuffer = makeAlphaBuffer(context);
}

// release() leaves the export attachments alone, so they are destroyed separately here.
SceneRenderer::~SceneRenderer()
{
    release();
    releaseExportAttachments();
}

// Climbs one step at a time and stops at the first count the device lacks: a device with 2 and 8
// samples but not 4 gets 2.
std::uint32_t SceneRenderer::maxSupportedSamples() const
{
    if (owner == nullptr || !has(*owner, DeviceCapability::Msaa2))
        return 1;
    if (!has(*owner, DeviceCapability::Msaa4))
        return 2;
    return has(*owner, DeviceCapability::Msaa8) ? 8 : 4;
}

void SceneRenderer::setMsaaSamples(std::uint32_t requested)
{
    // Clamps to at least 1 and at most the device's limit: 0 becomes 1, and 16 on a device that
    // stops at 4 becomes 4.
    const std::int32_t count = static_cast<std::int32_t>(std::min(maxSupportedSamples(), std::max(1u, requested)));
    if (count == msaaSamples)
        return;
    msaaSamples = count;
    if (owner == nullptr)
        return;
    // Pipelines and attachments are built for one sample count, so a finished renderer must be
    // recreated. While it is absent or being created, as when init calls this, the new count is
    // simply picked up by the creation.
    const RendererState state = rendererState(*owner);
    if (state != RendererState::None && state != RendererState::Creating)
        owner->recreateRendererRequested = 1;
}

// Looks in the set of the current render mode, so the same kind names another image during an
// export. A kind past the end of the array gives null, which attachmentImage and attachmentView
// turn into null handles.
RenderTarget* SceneRenderer::attachmentTarget(AttachmentKind kind) const
{
    const auto index = static_cast<std::size_t>(kind);
    if (renderMode == RenderMode::OnScreen)
        return index < onScreenTargets.size() ? onScreenTargets[index].get() : nullptr;
    return index < exportTargets.size() ? exportTargets[index].get() : nullptr;
}

VkImage SceneRenderer::attachmentImage(AttachmentKind kind) const
{
    const RenderTarget* target = attachmentTarget(kind);
    return target != nullptr ? target->image : VK_NULL_HANDLE;
}

VkImageView SceneRenderer::attachmentView(AttachmentKind kind) const
{
    const RenderTarget* target = attachmentTarget(kind);
    return target != nullptr ? target->view : VK_NULL_HANDLE;
}

void SceneRenderer::releaseExportAttachments()
{
    for (const auto& target : exportTargets)
        if (target)
            target->destroy(); // marks it dirty
}

// Builds the pipelines for the current sample count, so msaaSamples must be settled first. The
// first failure returns false and leaves what was already built for release() to destroy.
bool SceneRenderer::createPipelines()
{
    VulkanContext& c = *owner;
    const bool storageMs = has(c, DeviceCapability::StorageImageMultisample);
    // 1. Background: one of the three.
    backgroundQuad.reset();
    // The compute path writes the background as a storage image, which for a multisampled target
    // needs the device capability. With 4 samples and no such capability the full-screen draw
    // takes over; with 1 sample compute is always used.
    if (msaaSamples < 2 || storageMs) {
        backgroundCompute.setupComputePipeline48(msaaSamples < 2 ? 0 : 1);
        if (!finishCompute(backgroundCompute))
            return false;
    } else {
        backgroundQuad = std::make_unique<FullscreenPipeline>(owner, static_cast<VkSampleCountFlagBits>(msaaSamples));
        if (!backgroundQuad->createDescriptorSetLayout() || !backgroundQuad->create())
            return false;
    }
    // 2. Culling.
    const std::int32_t cullShaders[3] = {shaderIndex(ShaderId::Cull), shaderIndex(ShaderId::CullOrthographic),
                                         shaderIndex(ShaderId::CullPerspective)};
    for (int i = 0; i < 3; ++i) {
        cullPipelines[i].setupComputePipeline88(cullShaders[i]);
        if (!finishCompute(cullPipelines[i]))
            return false;
    }
    // 3. Object pipeline sets.
    if (!createObjectPipelineSets(*this))
        return false;
    // 4. Overlay labels.
    if (!labelPipeline.createDescriptorSetLayout() || !labelPipeline.create())
        return false;
    // 5. Composite, then the mask buffer.
    for (int i = 0; i < 2; ++i) {
        // The index selects the variant in the setup call. Each of the two also gets an opaque
        // variant, which release() has to destroy separately.
        compositePipelines[i].setupComputePipeline80(i);
        if (!finishCompute(compositePipelines[i]) || !compositePipelines[i].createOpaqueVariant())
            return false;
    }
    if (!maskBuffer.sync())
        return false;
    // 6. View output.
    for (int i = 0; i < 2; ++i) {
        viewOutputPipelines[i].setupComputePipeline128(i);
        if (!finishCompute(viewOutputPipelines[i]))
            return false;
    }
    // 7. Ambient occlusion and blur.
    for (int i = 0; i < 2; ++i) {
        aoPipelines[i].setupComputePipeline120();
        // The choice has to come before finishCompute, which creates the shader module.
        aoPipelines[i].chooseShader(i == 1);
        if (!finishCompute(aoPipelines[i]))
            return false;
    }
    blurPipeline.setupBlurPipeline();
    if (!finishCompute(blurPipeline))
        return false;
    // 8. Surface extraction.
    if (!countReadback.create())
        return false;
    for (int i = 0; i < 2; ++i) {
        surfacePipelines[i].setupComputePipelineB80(i);
        surfacePipelines[i].chooseShader();
        if (!finishCompute(surfacePipelines[i]))
            return false;
    }
    return true;
}

// A failure returns with the samplers made so far still in the array, where release() finds and
// destroys them.
bool SceneRenderer::createSamplers()
{
    for (int i = 0; i < 8; ++i)
        if (createSampler(*owner, samplerInfo(i), &samplers[i]) != VK_SUCCESS)
            return false;
    return true;
}

bool SceneRenderer::createPrimitiveMeshBuffers()
{
    const bool half = has(*owner, DeviceCapability::ShaderFloat16);
    // Must run before the loop, since the upload buffers below point straight into the vectors it
    // fills. Half floats are used only if the device's shaders support them.
    buildPrimitiveMeshes(half);
    PrimitiveMeshSet& set = primitiveMeshSet();
    // Clears buffers left from an earlier creation; otherwise the loop would append a second
    // series behind the old one.
    destroyPrimitiveMeshBuffers();
    for (MeshFormatArray& bucket : set.arrays) {
        auto vertices = std::make_unique<MeshVertexBuffer>(owner);
        auto indices = std::make_unique<MeshIndexBuffer>(owner);
        // An empty bucket uploads nothing but still adds its pair of buffers, so the position in
        // both buffer lists matches the position in the set's arrays.
        if (!bucket.vertices.empty() && !bucket.indices.empty()) {
            vertices->pointer = bucket.vertices.data();
            vertices->count = bucket.vertices.size();
            indices->pointer = bucket.indices.data();
            indices->count = bucket.indices.size();
            if (!vertices->sync() || !indices->sync())
                return false;
        }
        // Each range carries a copy of the handles of its bucket's buffers. The copies go stale
        // when the buffers are destroyed, which is why destroyPrimitiveMeshBuffers resets them.
        for (auto& [id, range] : bucket.ranges) {
            range.vertexBuffer = vertices->buffer;
            range.indexBuffer = indices->buffer;
        }
        meshVertexBuffers.push_back(std::move(vertices));
        meshIndexBuffers.push_back(std::move(indices));
    }
    return true;
}

// Works on empty lists too, so createPrimitiveMeshBuffers can call it before the first upload.
void SceneRenderer::destroyPrimitiveMeshBuffers()
{
    for (auto& buffer : meshVertexBuffers)
        buffer->destroy();
    for (auto& buffer : meshIndexBuffers)
        buffer->destroy();
    meshVertexBuffers.clear();
    meshIndexBuffers.clear();
    for (MeshFormatArray& bucket : primitiveMeshSet().arrays)
        for (auto& [id, range] : bucket.ranges)
            range.vertexBuffer = range.indexBuffer = VK_NULL_HANDLE;
}

// Creates everything the renderer needs on the device and stops at the first failure. A partly
// built renderer is left as it is, and release() copes with it because it checks or skips what was
// never made.
bool SceneRenderer::init()
{
    if (owner == nullptr || owner->device == VK_NULL_HANDLE || owner->physicalDevice == nullptr)
        return false;
    VulkanContext& c = *owner;
    // 1. Sample count: the stored one, or the device's default stored for next time.
    RendererSettings& rs = rendererSettings();
    QSettings& file = settings().settingsFile();
    file.beginGroup("Renderer");
    const int stored = file.value("MSAA", 0).toInt();
    file.endGroup();
    if (stored == 0) {
        const PhysicalDeviceRecord& gpu = *c.physicalDevice;
        // The threshold is 4000 MiB, a little under 4 GiB, so that a card reporting slightly less
        // than its nominal 4 GiB still counts. A discrete card with 8 GiB gets 4 samples, an
        // integrated one 2.
        const bool big = gpu.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU
            && gpu.deviceLocalBytes >= 4'194'304'000ull;
        rs.msaaSamples = big ? 4 : 2;
    }
    // Comes before the pipelines because they are built for this count. The file entry only
    // decides whether a default is needed; the value used is the one in the settings object,
    // limited to what the device supports.
    setMsaaSamples(static_cast<std::uint32_t>(std::max(1, rs.msaaSamples)));
    // 2. Pipelines.
    if (!createPipelines()) {
        qCCritical(logCategoryVulkan(), "Cannot create render pass!");
        return false;
    }
    // 3. Command pools and the scene command buffer.
    const auto family = static_cast<std::uint32_t>(std::max(0, c.physicalDevice->graphicsQueueFamily));
    // A pool that already exists is kept, so only missing ones are created.
    for (VkCommandPool& pool : commandPools.pools) {
        if (pool == VK_NULL_HANDLE)
            pool = createQueueCommandPool(c, family);
        if (pool == VK_NULL_HANDLE)
            return false;
    }
    sceneCommandBuffer = allocateCommandBuffer(c, commandPools.pools[commandPools.index % 3]);
    if (sceneCommandBuffer == VK_NULL_HANDLE)
        return false;
    // 4. Samplers.
    if (!createSamplers())
        return false;
    // 5. Attachments.
    msaaUsage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT
        | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
    // Storage use of a multisampled image needs this capability, and asking for it without would
    // make the image invalid.
    if (has(c, DeviceCapability::StorageImageMultisample))
        msaaUsage |= VK_IMAGE_USAGE_STORAGE_BIT;
    const auto samples = static_cast<VkSampleCountFlagBits>(msaaSamples);
    for (int kind = 0; kind < kOnScreenTargetCount; ++kind) {
        // The target objects are registered once and reused by a later init, since release()
        // destroys their images but keeps the objects.
        if (!onScreenTargets[kind])
            onScreenTargets[kind] = registerRenderTarget(c, new RenderTarget(owner, TargetSizing::FollowRenderExtent));
        if (!onScreenTargets[kind])
            return false;
        describeTarget(*onScreenTargets[kind], kind, false, msaaUsage);
        onScreenTargets[kind]->imageInfo.samples = kind >= 4 && kind <= 7 ? samples : VK_SAMPLE_COUNT_1_BIT;
    }
    for (int kind = 0; kind < kExportTargetCount; ++kind) {
        if (!exportTargets[kind])
            exportTargets[kind] = registerRenderTarget(c, new RenderTarget(owner, TargetSizing::Fixed));
        if (!exportTargets[kind])
            return false;
        // Export targets are only described here; init creates no image for them.
        describeTarget(*exportTargets[kind], kind, true, msaaUsage);
    }
    // These single-sample targets are needed whatever the sample count. Kinds 4 to 7 follow only
    // with at least 2 samples, which saves their memory otherwise.
    for (int kind : {0, 1, 2, 3, 8, 9, 10}) {
        RenderTarget& t = *onScreenTargets[kind];
        t.setExtent(c.renderTargetSize.width, c.renderTargetSize.height);
        if (!t.create())
            return false;
    }
    if (msaaSamples >= 2)
        for (int kind = 4; kind <= 7; ++kind) {
            RenderTarget& t = *onScreenTargets[kind];
            t.setExtent(c.renderTargetSize.width, c.renderTargetSize.height);
            if (!t.create())
                return false;
        }
    // 6. Transparency store.
    if (!createAlphaBuffer(*this))
        return false;
    // 7. Blocks.
    if (!highlightBlock.sync() || !pickingRecords.sync() || !viewBlock.sync() || !sampleKernel.sync()
        || !marchingCubes.sync())
        return false;
    // 8. Label font, light block, the export's picking array.
    if (labelLayer && !labelLayer->loadFonts())
        return false;
    if (!lightBlock.create())
        return false;
    if (!exporter.pickingBuffer.sync())
        return false;
    // 9. Primitive meshes.
    if (!createPrimitiveMeshBuffers())
        return false;
    // 10.
    resizeTargets();
    // Waits until the timeline reaches its latest value, so that work already submitted with it is
    // done before the first frame. A failed wait is reported, but init still succeeds.
    const VkResult waited = waitTimeline(c, c.timelineSemaphore, c.timelineValue.load());
    if (waited != VK_SUCCESS)
        reportSubmitFailure(c, waited);
    return true;
}

// The buffers are destroyed before the entry that holds them is erased. An id without stores is
// ignored, as a view may never have had any.
void SceneRenderer::releaseViewStores(std::int32_t viewId)
{
    const auto found = viewStores.find(viewId);
    if (found == viewStores.end())
        return;
    destroyAxesBuffers(found->second.axes);
    destroySurfaceBuffers(found->second.surfaces);
    viewStores.erase(found);
}

// Gives back what init created and leaves handles null and lists empty, so that init can run again
// and a second call, such as the destructor's, finds nothing to destroy twice. Without a device it
// returns at once.
void SceneRenderer::release()
{
    if (owner == nullptr || owner->device == VK_NULL_HANDLE)
        return;
    VulkanContext& c = *owner;
    destroyPrimitiveMeshBuffers();
    for (auto& [id, stores] : viewStores) {
        destroyAxesBuffers(stores.axes);
        destroySurfaceBuffers(stores.surfaces);
    }
    viewStores.clear();
    exporter.pickingBuffer.destroy();
    destroyAlphaBuffer(*this);
    highlightBlock.destroy();
    marchingCubes.destroy();
    sampleKernel.destroy();
    pickingRecords.destroy();
    viewBlock.destroy();
    lightBlock.destroy();
    if (labelLayer)
        labelLayer->releaseFonts();
    for (const auto& target : onScreenTargets)
        if (target)
            target->destroy();
    for (VkSampler& sampler : samplers) {
        if (sampler != VK_NULL_HANDLE)
            c.functions->vkDestroySampler(c.device, sampler, nullptr);
        sampler = VK_NULL_HANDLE;
    }
    // Vulkan requires that no command buffer from these pools is still pending when they are
    // destroyed.
    for (VkCommandPool& pool : commandPools.pools) {
        if (pool != VK_NULL_HANDLE)
            c.functions->vkDestroyCommandPool(c.device, pool, nullptr); // frees its buffers
        pool = VK_NULL_HANDLE;
    }
    // The buffer went with its pool, so the handle is only cleared, not freed.
    sceneCommandBuffer = VK_NULL_HANDLE;
    countReadback.destroy();
    for (auto& p : cullPipelines)
        p.destroy();
    destroyObjectPipelineSets(*this);
    labelPipeline.destroy();
    for (auto& p : compositePipelines) {
        p.destroyOpaqueVariant();
        p.destroy();
    }
    for (auto& p : viewOutputPipelines)
        p.destroy();
    for (auto& p : aoPipelines)
        p.destroy();
    blurPipeline.destroy();
    for (auto& p : surfacePipelines)
        p.destroy();
    maskBuffer.destroy();
    backgroundCompute.destroy();
    if (backgroundQuad)
        backgroundQuad->destroy();
    backgroundQuad.reset();
}

// Brings the on-screen targets to the surface extent and then renews the UI textures. init ends
// with it as well, so it has to work before any view exists.
void SceneRenderer::resizeTargets()
{
    if (owner == nullptr || owner->device == VK_NULL_HANDLE)
        return;
    const VkExtent2D extent = owner->surface.extent;
    const auto refresh = [&](int kind) {
        RenderTarget* t = onScreenTargets[kind].get();
        if (t == nullptr)
            return;
        t->setExtent(extent.width, extent.height); // follows the render-target size
        // Only a target marked dirty is created again, so an unchanged size costs nothing. A
        // failure is logged and the remaining targets are still handled.
        if (t->dirty != 0 && !t->create())
            qCWarning(logCategoryVulkan(), "Cannot resize render target %d!", kind);
    };
    for (int kind : {0, 1, 2, 3, 8, 9, 10})
        refresh(kind);
    if (msaaSamples > 1)
        for (int kind = 4; kind <= 7; ++kind)
            refresh(kind);
    // Runs even if no target was recreated. It takes the UI texture lock and then viewsMutex, so a
    // caller that already holds viewsMutex would break the lock order.
    if (renderViews != nullptr)
        reregisterUiTextures(*renderViews);
}

// Both sides must fit: a 1920 × 1080 target covers 1280 × 720 but not 1000 × 1200, although that
// has fewer pixels.
bool targetCovers(const VulkanContext& context, std::uint32_t width, std::uint32_t height)
{
    return context.renderTargetSize.width >= width && context.renderTargetSize.height >= height;
}

} // namespace Tolmerand::Vulkan
