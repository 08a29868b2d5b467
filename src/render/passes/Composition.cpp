/*
 * Records the screen-space passes that turn a view's attachments into its output image.
 * recordAmbientOcclusion() computes and optionally blurs the occlusion, recordComposite() merges
 * it with colour, normals, depth and the transparency store, and recordViewOutput() writes the
 * final image from that result. The passes hand images on through layouts: each expects the layout
 * the one before left behind, so they have to be recorded in this order. Renderer settings decide
 * which steps run, and they must not change between the first two passes of a view, as both read
 * the occlusion feature.
 */
#include "render/passes/Composition.h"

#include <cstddef>  // offsetof
#include <cstring>  // std::memcpy

#include <QVulkanDeviceFunctions>

#include "render/LabelLayer.h"           // LabelLayer::entityArray
#include "render/RenderView.h"
#include "render/SceneRenderer.h"
#include "render/passes/AlphaBuffer.h"
#include "render/passes/ViewPassInfo.h"
#include "settings/RendererSettings.h"  // rendererSettings
#include "vulkan/resources/RenderTarget.h"
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

namespace {

constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
constexpr VkImageLayout kReadOnly = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkPipelineStageFlags2 kCompute = VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT;

// Copies as many bytes as the argument's type has, so the caller must pass the exact type the
// block holds at that offset. memcpy avoids alignment and aliasing trouble in the byte array.
template <typename T>
void put(std::uint8_t* out, std::size_t offset, T value)
{
    std::memcpy(out + offset, &value, sizeof(T));
}

// The layout named here must be the image's real one when the shader runs; the barriers below
// bring it there.
VkDescriptorImageInfo sampled(VkSampler sampler, VkImageView view) { return {sampler, view, kReadOnly}; }
VkDescriptorImageInfo storage(VkImageView view) { return {VK_NULL_HANDLE, view, kGeneral}; }

// The destination set stays null because push descriptors ignore it. Only the pointer to `image`
// is stored, so the info must live until the set is pushed.
VkWriteDescriptorSet imageWrite(std::uint32_t binding, VkDescriptorType type, const VkDescriptorImageInfo* image)
{
    return {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, binding, 0, 1, type, image, nullptr, nullptr};
}
VkWriteDescriptorSet bufferWrite(std::uint32_t binding, VkDescriptorType type, const VkDescriptorBufferInfo* buffer)
{
    return {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, binding, 0, 1, type, nullptr, buffer, nullptr};
}

// Anything outside (0, 1], NaN included, becomes 1. A scale of 0.5 turns a 1920-pixel width into
// 960.
float ambientOcclusionScale()
{
    const float s = rendererSettings().ssaoScale;
    return s > 0.0f && s <= 1.0f ? s : 1.0f;
}

VkImage image(SceneRenderer& renderer, AttachmentKind kind) { return renderer.attachmentImage(kind); }
VkImageView view(SceneRenderer& renderer, AttachmentKind kind) { return renderer.attachmentView(kind); }

} // namespace

// Covers one mip level and one layer, without a change of queue family. Passing UNDEFINED as
// `from` lets the driver discard the old contents.
VkImageMemoryBarrier2 imageBarrier(VkImage image, VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                                   VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess, VkImageLayout from,
                                   VkImageLayout to, VkImageAspectFlags aspect)
{
    return {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr, srcStage, srcAccess, dstStage, dstAccess, from, to,
            VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image, {aspect, 0, 1, 0, 1}};
}

VkBufferMemoryBarrier2 bufferBarrier2(VkBuffer buffer, VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess,
                                      VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess)
{
    return {VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr, srcStage, srcAccess, dstStage, dstAccess,
            VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, buffer, 0, VK_WHOLE_SIZE};
}

// Takes at most 16 image and 32 buffer barriers after the filtering; a caller with more has to
// split them over several calls. Memory barriers are passed on unfiltered.
void recordBarriers(SceneRenderer& renderer, VkCommandBuffer cb, const VkImageMemoryBarrier2* images,
                    std::uint32_t imageCount, const VkBufferMemoryBarrier2* buffers, std::uint32_t bufferCount,
                    const VkMemoryBarrier2* memory, std::uint32_t memoryCount)
{
    // Barriers on resources that do not exist (a disabled store, a missing target) are dropped.
    VkImageMemoryBarrier2 keptImages[16];
    VkBufferMemoryBarrier2 keptBuffers[32];
    std::uint32_t i = 0, b = 0;
    for (std::uint32_t n = 0; n < imageCount && i < 16; ++n)
        if (images[n].image != VK_NULL_HANDLE)
            keptImages[i++] = images[n];
    for (std::uint32_t n = 0; n < bufferCount && b < 32; ++n)
        if (buffers[n].buffer != VK_NULL_HANDLE)
            keptBuffers[b++] = buffers[n];
    // With nothing left to wait for, no command is recorded.
    if (i == 0 && b == 0 && memoryCount == 0)
        return;
    const VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, memoryCount, memory, b, keptBuffers,
                                      i, keptImages};
    renderer.owner->deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}

// Writes the push block by byte offset, so the offsets must stay in step with
// AmbientOcclusionPushBlock: the view matrix from 0, the scales from 36, the projection terms from
// 60, the extents from 92 and the settings from 100.
void fillAmbientOcclusionBlock(std::uint8_t out[120], const ViewPassInfo& info, float s, std::uint32_t samples, float bias)
{
    const Scene::CameraData& c = info.cameraBlock;
    const float* view = c.view; // the fifth matrix
    // Indices of the upper 3 × 3 part of a 4 × 4 matrix; 3, 7 and 11 are skipped, and so is the
    // last group of four.
    const int upper[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int i = 0; i < 9; ++i)
        put(out, 4 * i, view[upper[i]]);
    const float w = static_cast<float>(info.width), h = static_cast<float>(info.height);
    const float sw = static_cast<float>(info.swapchainWidth), sh = static_cast<float>(info.swapchainHeight);
    // A view 800 wide in a swapchain of 1600 gives 2 · 1600 / 800 = 4 here and the reciprocal 0.25
    // at offset 44. The guards write 0 for an empty extent instead of dividing by it.
    put(out, 36, w > 0 ? 2.0f * sw / w : 0.0f);
    put(out, 40, h > 0 ? 2.0f * sh / h : 0.0f);
    put(out, 44, sw > 0 ? w / (2.0f * sw) : 0.0f);
    put(out, 48, sh > 0 ? h / (2.0f * sh) : 0.0f);
    // The texel size refers to the scaled swapchain: 1600 at scale 0.5 gives 1/800.
    put(out, 52, sw > 0 ? 1.0f / (sw * s) : 0.0f);
    put(out, 56, sh > 0 ? 1.0f / (sh * s) : 0.0f);
    put(out, 60, c.projection[0]);
    put(out, 64, c.projection[5]);
    put(out, 68, c.projection[11]);
    put(out, 72, c.projection[15]);
    put(out, 76, c.inverseProjection[0]);
    put(out, 80, c.inverseProjection[5]);
    const bool perspective = c.projectionType == 1;
    // Counted column by column, the depth terms of an inverse perspective matrix sit in its w row,
    // elements 11 and 15, and those of an orthographic one in its z row, elements 10 and 14.
    put(out, 84, perspective ? c.inverseProjection[11] : c.inverseProjection[10]);
    put(out, 88, perspective ? c.inverseProjection[15] : c.inverseProjection[14]);
    // Truncates as recordAmbientOcclusion() does for its group counts, so a width of 801 at scale
    // 0.5 is 400 in both places.
    put(out, 92, static_cast<std::uint32_t>(w * s));
    put(out, 96, static_cast<std::uint32_t>(h * s));
    put(out, 100, samples);
    put(out, 104, info.ambientOcclusion[0]);
    put(out, 108, bias);
    put(out, 112, info.ambientOcclusion[1]);
    put(out, 116, info.ambientOcclusion[2]);
}

// Reads 108 contiguous bytes from the start of the view parameters, well past the eight floats, so
// the members that follow them must keep their order and size.
void fillViewParameterBytes(std::uint8_t out[112], const ViewPassInfo& info)
{
    // Clears first, so that a view without parameters gives an all-zero block and the spare word
    // is defined.
    std::memset(out, 0, 112);
    // The block starts at the view parameters (the view's own, or the export's copy): eight
    // parameters, eight switches, draw and output extents, picked and inspected values, then
    // the five FXAA parameters; the shader keeps one spare word before the FXAA parameters.
    const float* parameters = info.viewParameters != nullptr ? info.viewParameters
        : (info.view != nullptr ? info.view->viewParameters : nullptr);
    if (parameters == nullptr)
        return;
    const auto* source = reinterpret_cast<const std::uint8_t*>(parameters);
    // Eight parameters, eight switches, four extents and two values make 22 words, or 88 bytes.
    // The 20 bytes of FXAA parameters then go to offset 92, leaving bytes 88 to 91 zero.
    std::memcpy(out, source, 88);
    std::memcpy(out + 92, source + 88, 20);
}

void recordAmbientOcclusion(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& info)
{
    RendererSettings& settings = rendererSettings();
    const VkImage occlusion = image(renderer, AttachmentKind::Occlusion);
    if (!settings.hasFeature(RendererFeature::Ssao)) {
        // With occlusion off nothing is computed, but the image still needs a known layout:
        // recordComposite() moves it from GENERAL to read-only in exactly this case and binds it
        // either way.
        const VkImageMemoryBarrier2 b = imageBarrier(occlusion, VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE,
                                                     VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT,
                                                     VK_IMAGE_LAYOUT_UNDEFINED, kGeneral);
        recordBarriers(renderer, cb, &b, 1);
        return;
    }
    const float s = ambientOcclusionScale();
    // The passes run at the scaled size, so just this part of the occlusion image is meant to be
    // filled.
    const std::uint32_t aoWidth = static_cast<std::uint32_t>(info.width * s);
    const std::uint32_t aoHeight = static_cast<std::uint32_t>(info.height * s);
    // Index 1 is the perspective pipeline and index 0 serves any other projection type.
    AmbientOcclusionPipeline& ao = renderer.aoPipelines[info.cameraBlock.projectionType == 1 ? 1 : 0];
    ao.pushBlock.assign(sizeof(AmbientOcclusionPushBlock), 0);
    fillAmbientOcclusionBlock(ao.pushBlock.data(), info, s, static_cast<std::uint32_t>(settings.ssaoSamples),
                              settings.ssaoBias);
    BlurPushBlock& blur = renderer.aoPushBlock;
    // Starts from the defaults so that nothing is carried over from the view recorded before.
    blur = BlurPushBlock{};
    blur.width = aoWidth;
    blur.height = aoHeight;
    blur.swapchainWidth = static_cast<std::uint32_t>(info.swapchainWidth * s);
    blur.swapchainHeight = static_cast<std::uint32_t>(info.swapchainHeight * s);
    blur.scale = s;
    const float nearPlane = info.cameraBlock.nearPlane, farPlane = info.cameraBlock.farPlane;
    blur.nearPlane = nearPlane;
    blur.farPlane = farPlane;
    // With near 0.1 and far 100 the range is 99.9 and the product 10.
    blur.depthRange = farPlane - nearPlane;
    blur.depthProduct = farPlane * nearPlane;
    blur.perspective = info.cameraBlock.projectionType == 1 ? 1 : 0;
    blur.fixed[0] = static_cast<std::uint32_t>(settings.ssaoFixed0);
    blur.fixed[1] = static_cast<std::uint32_t>(settings.ssaoFixed1);
    blur.blurFactor = -settings.ssaoBlurFactor;
    ao.setGroupCounts(aoWidth, aoHeight);
    renderer.blurPipeline.setGroupCounts(aoWidth, aoHeight);

    ao.bind(cb);
    const VkDescriptorImageInfo depth = sampled(renderer.samplers[3], view(renderer, AttachmentKind::Depth));
    const VkDescriptorImageInfo normal = sampled(renderer.samplers[0], view(renderer, AttachmentKind::Normal));
    const VkDescriptorBufferInfo kernel{renderer.sampleKernel.buffer, 0, VK_WHOLE_SIZE};
    const VkDescriptorImageInfo target = storage(view(renderer, AttachmentKind::Occlusion));
    const VkWriteDescriptorSet writes[4] = {
        imageWrite(10, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &depth),
        imageWrite(11, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &normal),
        bufferWrite(9, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, &kernel),
        imageWrite(20, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &target),
    };
    ao.pushDescriptorSet(cb, 4, writes, 0);
    // Waits for earlier fragment-shader reads of the image before it is overwritten. No source
    // access is needed, since a write after a read requires only the ordering, and the old
    // contents are dropped.
    const VkImageMemoryBarrier2 start = imageBarrier(occlusion, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_NONE,
                                                     kCompute, VK_ACCESS_2_SHADER_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                                     kGeneral);
    recordBarriers(renderer, cb, &start, 1);
    ao.dispatch(cb);

    if (!settings.hasFeature(RendererFeature::SsaoBlur)) {
        // Without the blur the raw occlusion is the result and the scratch image stays untouched.
        finishAmbientOcclusion(renderer, cb, 0);
        return;
    }
    BlurComputePipeline& b = renderer.blurPipeline;
    const VkImage scratch = image(renderer, AttachmentKind::OcclusionBlurred);
    b.bind(cb);
    // Binding 20 is the source and 21 the destination. The horizontal pass goes from the occlusion
    // image to the scratch image; the vertical one goes back, so the result ends up where
    // recordComposite() samples it.
    const VkDescriptorImageInfo first = storage(view(renderer, AttachmentKind::Occlusion));
    const VkDescriptorImageInfo second = storage(view(renderer, AttachmentKind::OcclusionBlurred));
    const VkWriteDescriptorSet forward[2] = {imageWrite(20, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &first),
                                             imageWrite(21, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &second)};
    b.pushDescriptorSet(cb, 2, forward, 0);
    // The first barrier makes the occlusion just written readable by the blur. The second prepares
    // the scratch image, whose old contents are not needed.
    const VkImageMemoryBarrier2 toBlur[2] = {
        imageBarrier(occlusion, kCompute, VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_WRITE_BIT, kCompute,
                     VK_ACCESS_2_MEMORY_READ_BIT, kGeneral, kGeneral),
        imageBarrier(scratch, kCompute, VK_ACCESS_2_NONE, kCompute, VK_ACCESS_2_MEMORY_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                     kGeneral),
    };
    recordBarriers(renderer, cb, toBlur, 2);
    blur.direction[0] = 1;
    blur.direction[1] = 0;
    // Pushed by hand because the blur pipeline, unlike the occlusion one, does not override
    // dispatch() to send a block. The values are copied into the command buffer here, so `blur`
    // can be changed for the second pass.
    b.pushConstants(cb, &blur, sizeof blur, 0);
    b.dispatch(cb);
    // Reverses the roles: the occlusion image has been read and will be written, and the scratch
    // image has been written and will be read. Without this the vertical pass could read
    // unfinished pixels.
    const VkImageMemoryBarrier2 between[2] = {
        imageBarrier(occlusion, kCompute, VK_ACCESS_2_MEMORY_READ_BIT, kCompute, VK_ACCESS_2_MEMORY_WRITE_BIT, kGeneral,
                     kGeneral),
        imageBarrier(scratch, kCompute, VK_ACCESS_2_MEMORY_WRITE_BIT, kCompute, VK_ACCESS_2_MEMORY_READ_BIT, kGeneral,
                     kGeneral),
    };
    recordBarriers(renderer, cb, between, 2);
    const VkWriteDescriptorSet backward[2] = {imageWrite(21, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &first),
                                              imageWrite(20, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &second)};
    // The same two image infos with the bindings exchanged.
    b.pushDescriptorSet(cb, 2, backward, 0);
    blur.direction[0] = 0;
    blur.direction[1] = 1;
    b.pushConstants(cb, &blur, sizeof blur, 0);
    b.dispatch(cb);
    finishAmbientOcclusion(renderer, cb, 1);
}

// Hands the occlusion to its readers in the read-only layout, where recordComposite() expects it
// while the feature is on.
void finishAmbientOcclusion(SceneRenderer& renderer, VkCommandBuffer cb, std::uint8_t blurred)
{
    const VkImageMemoryBarrier2 barriers[2] = {
        imageBarrier(image(renderer, AttachmentKind::Occlusion), kCompute, VK_ACCESS_2_SHADER_WRITE_BIT,
                     kCompute | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_SHADER_READ_BIT, kGeneral, kReadOnly),
        imageBarrier(image(renderer, AttachmentKind::OcclusionBlurred), kCompute, VK_ACCESS_2_MEMORY_READ_BIT, kCompute,
                     VK_ACCESS_2_MEMORY_WRITE_BIT, kGeneral, kReadOnly),
    };
    // The scratch barrier comes second so that a count of 1 leaves it out. Without a blur that
    // image was not moved to GENERAL, and the barrier would name a wrong old layout.
    recordBarriers(renderer, cb, barriers, blurred != 0 ? 2 : 1);
}

// Merges the attachments into `p.composed` with one compute dispatch. It needs the occlusion image
// as recordAmbientOcclusion() left it, and it leaves the composed image ready for sampling.
void recordComposite(SceneRenderer& renderer, VkCommandBuffer cb, const CompositeParams& p)
{
    RendererSettings& settings = rendererSettings();
    CompositeComputePipeline& pipeline = renderer.compositePipelines[p.exporting ? 1 : 0];
    const bool occlusion = settings.hasFeature(RendererFeature::Ssao);
    VkImageMemoryBarrier2 start[2] = {
        imageBarrier(p.composed, VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, kCompute, VK_ACCESS_2_SHADER_WRITE_BIT,
                     VK_IMAGE_LAYOUT_UNDEFINED, kGeneral),
        imageBarrier(image(renderer, AttachmentKind::Occlusion), kCompute, VK_ACCESS_2_SHADER_WRITE_BIT, kCompute,
                     VK_ACCESS_2_SHADER_READ_BIT, kGeneral, kReadOnly),
    };
    // With occlusion on, finishAmbientOcclusion() has already made the image read-only, so only
    // the first barrier is recorded. With it off, the image is still in GENERAL and needs the
    // second one.
    recordBarriers(renderer, cb, start, occlusion ? 1 : 2);
    pipeline.setGroupCounts(p.width, p.height);
    pipeline.bindForLayers(cb, p.layers);

    const AlphaBuffer* store = renderer.alphaBuffer.get();
    // A store of size 0 exists as an object without buffers, so the handle has to be tested as
    // well as the pointer.
    const bool stored = store != nullptr && store->fragments.buffer != VK_NULL_HANDLE;
    // Without a store the view block stands in for its buffers; the capacity 0 keeps it unread.
    const VkBuffer standIn = renderer.viewBlock.buffer;
    const VkDescriptorBufferInfo light{p.lightBlock, 0, VK_WHOLE_SIZE};
    const VkDescriptorBufferInfo header{stored ? store->header.buffer : standIn, 0, VK_WHOLE_SIZE};
    const VkDescriptorBufferInfo links{stored ? store->links.buffer : standIn, 0, VK_WHOLE_SIZE};
    const VkDescriptorBufferInfo fragments{stored ? store->fragments.buffer : standIn, 0, VK_WHOLE_SIZE};
    const VkDescriptorImageInfo depth = sampled(renderer.samplers[3], view(renderer, AttachmentKind::Depth));
    const VkDescriptorImageInfo normal = sampled(renderer.samplers[0], view(renderer, AttachmentKind::Normal));
    const VkDescriptorImageInfo colour = sampled(renderer.samplers[1], view(renderer, AttachmentKind::Colour));
    const VkDescriptorImageInfo ids = sampled(renderer.samplers[2], view(renderer, AttachmentKind::ObjectId));
    const VkDescriptorImageInfo ao = sampled(renderer.samplers[4], view(renderer, AttachmentKind::Occlusion));
    const VkDescriptorImageInfo composed = storage(p.composedView);
    // The binding numbers and types must match
    // CompositeComputePipeline::createDescriptorSetLayout().
    const VkWriteDescriptorSet writes[10] = {
        bufferWrite(2, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, &light),
        bufferWrite(5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, &header),
        bufferWrite(6, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, &links),
        bufferWrite(7, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, &fragments),
        imageWrite(10, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &depth),
        imageWrite(11, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &normal),
        imageWrite(12, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &colour),
        imageWrite(13, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &ids),
        imageWrite(14, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &ao),
        imageWrite(15, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &composed),
    };
    pipeline.pushDescriptorSet(cb, 10, writes, 0);

    CompositePushBlock block;
    block.viewBlock = p.viewBlockAddress;
    block.highlightBlock = renderer.highlightBlock.deviceAddress;
    block.pickingRecords = renderer.pickingRecords.deviceAddress;
    block.mask = renderer.maskBuffer.deviceAddress;
    // With the view flag set, occlusion on and no clear background the value is 1 + 2 = 3.
    block.flags = (p.viewFlag != 0 ? 1u : 0u) | (occlusion ? 2u : 0u) | (p.clearBackground ? 4u : 0u);
    block.viewWords[0] = p.viewWords[2];
    block.viewWords[1] = p.viewWords[3];
    block.width = p.width;
    block.height = p.height;
    block.swapchainWidth = p.swapchainWidth;
    block.swapchainHeight = p.swapchainHeight;
    block.scaledWidth = p.scaledWidth;
    block.scaledHeight = p.scaledHeight;
    // All ones replaces both values without picking, so that the shader finds no object to tint.
    block.picked = p.noPicking ? 0xFFFFFFFFu : p.viewWords[0];
    block.inspected = p.noPicking ? 0xFFFFFFFFu : p.viewWords[1];
    block.storeCapacity = stored ? store->capacity : 0u;
    pipeline.pushConstants(cb, &block, sizeof block, 0);
    pipeline.dispatch(cb);

    // With FXAA on, the barrier below waits for compute alone; with it off, the fragment stage is
    // added to it.
    const VkPipelineStageFlags2 reader =
        settings.hasFeature(RendererFeature::Fxaa) ? kCompute : VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT;
    // The view output reads the composed image from a compute pass in every case.
    const VkImageMemoryBarrier2 done = imageBarrier(p.composed, kCompute, VK_ACCESS_2_SHADER_WRITE_BIT,
                                                    reader | kCompute, VK_ACCESS_2_SHADER_READ_BIT, kGeneral, kReadOnly);
    recordBarriers(renderer, cb, &done, 1);
}

// Writes the view's final image from the composed one. recordComposite() has to come first,
// because the composed image is sampled here in the read-only layout.
void recordViewOutput(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& info)
{
    ViewOutputComputePipeline& pipeline = renderer.viewOutputPipelines[info.exporting ? 1 : 0];
    pipeline.setGroupCounts(info.width, info.height);
    pipeline.bind(cb);
    // The previous contents are discarded, so the dispatch has to write every pixel that is read
    // later.
    const VkImageMemoryBarrier2 start = imageBarrier(info.outputImage, VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, kCompute,
                                                     VK_ACCESS_2_SHADER_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED, kGeneral);
    recordBarriers(renderer, cb, &start, 1);
    const VkDescriptorBufferInfo highlight{renderer.highlightBlock.buffer, 0, VK_WHOLE_SIZE};
    // The view block carries the camera's gamma and colour filter, which this pass applies.
    const VkBuffer viewBuffer = info.viewBlockBuffer != VK_NULL_HANDLE ? info.viewBlockBuffer : renderer.viewBlock.buffer;
    const VkDescriptorBufferInfo viewBlock{viewBuffer, 0, VK_WHOLE_SIZE};
    const VkDescriptorImageInfo composed = sampled(renderer.samplers[6], view(renderer, AttachmentKind::Output));
    const VkDescriptorImageInfo ids = sampled(renderer.samplers[2], view(renderer, AttachmentKind::ObjectId));
    const VkDescriptorImageInfo output = storage(info.outputView);
    // Numbers are local to this pipeline: binding 15 is a sampled image here but the storage
    // target in the composite pass.
    const VkWriteDescriptorSet writes[5] = {
        bufferWrite(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, &viewBlock),
        bufferWrite(4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, &highlight),
        imageWrite(15, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &composed),
        imageWrite(16, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, &ids),
        imageWrite(20, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &output),
    };
    pipeline.pushDescriptorSet(cb, 5, writes, 0);
    ViewOutputPushBlock block;
    fillViewParameterBytes(block.viewParameters, info);
    if (renderer.labelLayer) {
        const LabelEntityArray labels = renderer.labelLayer->entityArray(info);
        // An address of 0 means there is no label array for this view, and the block keeps its
        // initial label fields.
        if (labels.address != 0) {
            block.labelEntities = labels.address;
            block.labelCount = labels.count;
        }
    }
    pipeline.pushConstants(cb, block.viewParameters, sizeof block.viewParameters, 0);
    // A second push of 16 bytes from labelEntities on, so labelCount must stay within those bytes
    // to reach the shader.
    pipeline.pushConstants(cb, &block.labelEntities, 16, offsetof(ViewOutputPushBlock, labelEntities));
    pipeline.dispatch(cb);
    // Makes the finished image visible both to fragment shaders that sample it and to transfers.
    // It ends in the read-only layout, so a copy has to change the layout itself first.
    const VkImageMemoryBarrier2 done = imageBarrier(info.outputImage, kCompute, VK_ACCESS_2_SHADER_WRITE_BIT,
                                                    VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                                    VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_TRANSFER_READ_BIT, kGeneral,
                                                    kReadOnly);
    recordBarriers(renderer, cb, &done, 1);
}

} // namespace Tolmerand::Vulkan
