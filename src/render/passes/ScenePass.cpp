/*
 * Records the GPU commands that turn one view into a finished picture. recordScenePasses drives
 * the sequence: it uploads the view and light blocks, paints the background, lets compute shaders
 * fill the indirect draw commands, draws opaque and then transparent objects, and hands the
 * results to ambient occlusion, composition and view output. The order matters because the passes
 * communicate through attachment layouts and barriers, each step expecting the state the one
 * before it left. State that outlasts a call sits on the renderer, such as the instance counts,
 * the picking record and the flag telling whether the transparency store is cleared. Small helpers
 * define the slot, mesh and view block layouts.
 */
#include "render/passes/ScenePass.h"

#include <cmath>    // std::tan
#include <cstring>  // std::memcpy
#include <mutex>    // std::lock_guard
#include <vector>   // std::vector

#include <QVulkanDeviceFunctions>

#include "render/passes/AlphaBuffer.h"
#include "render/passes/Composition.h"
#include "render/passes/FrameRecording.h"          // recordTransferBarriers
#include "render/passes/ObjectDraws.h"
#include "render/PolyhedronFaceMap.h"
#include "render/PrimitiveMeshSet.h"        // primitiveMeshSet
#include "render/gather/ReferenceAxesGathering.h"  // AxesBufferMap
#include "render/RenderView.h"
#include "render/LabelLayer.h"             // LabelLayer, the text layer's labels
#include "render/RendererParts.h"          // the transparency store
#include "render/SceneRenderer.h"
#include "render/SurfaceMeshes.h"           // hasSurfaces
#include "render/passes/ViewPassInfo.h"
#include "scene/camera/CameraData.h"
#include "settings/RendererSettings.h"  // rendererSettings
#include "settings/SettingsStore.h"     // settings
#include "vulkan/resources/RenderTarget.h"
#include "vulkan/VulkanContext.h"

namespace Tolmerand::Vulkan {

namespace {

// The generic attachment layout is valid for colour and depth images alike, so one constant serves
// both kinds of target in the barriers and in attachmentInfo.
constexpr VkImageLayout kAttachment = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
constexpr VkImageLayout kReadOnly = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageLayout kUndefined = VK_IMAGE_LAYOUT_UNDEFINED;
constexpr VkPipelineStageFlags2 kColourOutput = VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT;
constexpr VkAccessFlags2 kColourReadWrite = VK_ACCESS_2_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
constexpr VkAccessFlags2 kDepthReadWrite =
    VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
// Depth may be tested and written before or after the fragment shader, so a barrier that has to
// cover depth writes names both test stages.
constexpr VkPipelineStageFlags2 kFragmentTests =
    VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT;
constexpr VkPipelineStageFlags2 kCompute = VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT;
constexpr VkAccessFlags2 kStorageReadWrite = VK_ACCESS_2_SHADER_STORAGE_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT;
constexpr VkImageAspectFlags kDepthAspect = VK_IMAGE_ASPECT_DEPTH_BIT;

VkImage image(SceneRenderer& r, AttachmentKind kind) { return r.attachmentImage(kind); }
VkImageView view(SceneRenderer& r, AttachmentKind kind) { return r.attachmentView(kind); }

// Copies by bytes, so the offset needs no alignment. The number of bytes written is the size of T
// as deduced from the argument, which makes the type of the passed field part of the block's
// layout.
template <typename T>
void put(std::uint8_t* out, std::size_t offset, T value)
{
    std::memcpy(out + offset, &value, sizeof(T));
}

// Without a view the count is zero, so callers treat the slot as empty and need no check of their
// own.
std::uint64_t elementCount(const ViewPassInfo& info, BufferSlotId id)
{
    return info.view != nullptr ? info.view->slotElementCount(id) : 0;
}

// Folds three cases into one null result: no slot table, no entry for the id, and an entry whose
// buffer has no Vulkan handle. A non-null result can therefore be used for barriers and updates
// without another test.
const GpuBuffer* slot(const ViewPassInfo& info, BufferSlotId id)
{
    const GpuBuffer* b = info.slots != nullptr ? info.slots->find(id) : nullptr;
    return b != nullptr && b->buffer != VK_NULL_HANDLE ? b : nullptr;
}

bool multisampled(const SceneRenderer& renderer) { return renderer.msaaSamples > 1; }

// Value initialisation leaves the resolve mode at none and the clear value at zero. beginScenePass
// fills those in afterwards where it needs something else.
VkRenderingAttachmentInfo attachmentInfo(VkImageView imageView, VkAttachmentLoadOp load, VkAttachmentStoreOp store)
{
    VkRenderingAttachmentInfo a{};
    a.sType = VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO;
    a.imageView = imageView;
    a.imageLayout = kAttachment;
    a.loadOp = load;
    a.storeOp = store;
    return a;
}

// Opens dynamic rendering over the view's rectangle at the origin, which may be smaller than the
// attachments. The caller has to end the rendering itself, and transfers, dispatches and ordinary
// layout changes must wait until then.
void beginRendering(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& info,
                    const VkRenderingAttachmentInfo* colours, std::uint32_t colourCount,
                    const VkRenderingAttachmentInfo* depth)
{
    VkRenderingInfo rendering{};
    rendering.sType = VK_STRUCTURE_TYPE_RENDERING_INFO;
    rendering.renderArea = {{0, 0}, {info.width, info.height}};
    rendering.layerCount = 1;
    rendering.colorAttachmentCount = colourCount;
    rendering.pColorAttachments = colours;
    rendering.pDepthAttachment = depth;
    renderer.owner->deviceFunctions.vkCmdBeginRendering(cb, &rendering);
}

// Fills the colour target that the opaque pass later loads, and leaves it in the attachment layout
// on both paths. A compute shader does it for one sample, or for several samples if the device can
// write multisampled storage images; otherwise a full-screen quad is drawn.
void recordBackground(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& info)
{
    VulkanContext& context = *renderer.owner;
    BackgroundPushBlock block;
    block.width = std::min(info.width, info.swapchainWidth);
    block.height = std::min(info.height, info.swapchainHeight);
    block.backgroundType = info.backgroundType;
    // A sample count of zero is passed on as one, matching multisampled(), which also treats zero
    // and one as single-sampled.
    block.msaaSamples = static_cast<std::uint32_t>(std::max(renderer.msaaSamples, 1));
    std::memcpy(block.colours, info.backgroundColors, sizeof(block.colours));
    const bool many = multisampled(renderer);
    if (!many || hasDeviceCapability(context, DeviceCapability::StorageImageMultisample)) {
        const AttachmentKind kind = many ? AttachmentKind::ColourMultisampled : AttachmentKind::Colour;
        BackgroundComputePipeline& p = renderer.backgroundCompute;
        p.setGroupCounts(info.width, info.height);
        p.bind(cb);
        // The descriptor names the general layout and the barrier below starts from it, so the
        // image must already be in that layout when the dispatch runs.
        const VkDescriptorImageInfo target{VK_NULL_HANDLE, view(renderer, kind), VK_IMAGE_LAYOUT_GENERAL};
        // The write goes to binding 12. Its destination set stays null because push descriptors
        // are recorded straight into the command buffer and ignore that field.
        const VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 12, 0, 1,
                                         VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, &target, nullptr, nullptr};
        p.pushDescriptorSet(cb, 1, &write, 0);
        // Sizes the pipeline's push bytes to 48 and zeroes them before the copy, so nothing from
        // an earlier use is left.
        p.pushBlock.assign(48, 0);
        std::memcpy(p.pushBlock.data(), &block, 48);
        p.dispatch(cb);
        // Makes the compute writes visible to colour output and changes the layout. Without it,
        // the load at the start of the opaque pass could read the image before the background has
        // arrived.
        const VkImageMemoryBarrier2 b = imageBarrier(image(renderer, kind), kCompute, VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT,
                                                     kColourOutput, kColourReadWrite, VK_IMAGE_LAYOUT_GENERAL, kAttachment);
        recordBarriers(renderer, cb, &b, 1);
        return;
    }
    // Multisampled without storage images: a full-screen quad into the multisampled colour.
    const VkImage target = image(renderer, AttachmentKind::ColourMultisampled);
    // Starting from the undefined layout discards the old pixels, which is fine here because the
    // quad covers the full view. The same reason allows the don't-care load below.
    const VkImageMemoryBarrier2 before = imageBarrier(target, VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, kColourOutput,
                                                      VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, kUndefined, kAttachment);
    recordBarriers(renderer, cb, &before, 1);
    const VkRenderingAttachmentInfo colour = attachmentInfo(view(renderer, AttachmentKind::ColourMultisampled),
                                                            VK_ATTACHMENT_LOAD_OP_DONT_CARE, VK_ATTACHMENT_STORE_OP_STORE);
    beginRendering(renderer, cb, info, &colour, 1, nullptr);
    // Viewport and scissor are dynamic state, so they are set here to the view's size before the
    // quad is drawn.
    const VkRect2D scissor{{0, 0}, {info.width, info.height}};
    const VkViewport viewport{0, 0, static_cast<float>(info.width), static_cast<float>(info.height), 0.0f, 1.0f};
    context.functions->vkCmdSetScissor(cb, 0, 1, &scissor);
    context.functions->vkCmdSetViewport(cb, 0, 1, &viewport);
    if (renderer.backgroundQuad) {
        renderer.backgroundQuad->bind(cb);
        // Unlike the compute path, this copy does not size the destination first: the quad's push
        // bytes must already hold at least 48.
        std::memcpy(renderer.backgroundQuad->pushBlock.data(), &block, 48);
        renderer.backgroundQuad->drawFullscreenQuad(cb);
    }
    context.deviceFunctions.vkCmdEndRendering(cb);
    // The layout stays the same; the barrier is there for ordering, so that the opaque pass loads
    // and blends over finished background pixels.
    const VkImageMemoryBarrier2 after = imageBarrier(target, kColourOutput, VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT,
                                                     kColourOutput, kColourReadWrite, kAttachment, kAttachment);
    recordBarriers(renderer, cb, &after, 1);
}

// Without the level-of-detail feature the first pipeline serves both projections. With it, a
// non-zero projection type takes the third pipeline and zero the second. pixelsPerUnit reads the
// type the same way, with non-zero meaning perspective.
CullComputePipeline& cullPipeline(SceneRenderer& renderer, const ViewPassInfo& info)
{
    if (!rendererSettings().hasFeature(RendererFeature::Lod))
        return renderer.cullPipelines[0]; // shader 9
    return info.cameraBlock.projectionType != 0 ? renderer.cullPipelines[2] : renderer.cullPipelines[1];
}

// A failed settings lookup counts as not shown, so the value is read only after the result reports
// success.
bool selectionsShown()
{
    const auto value = settings().getCVarBool("Selections.Show");
    return value.ok() && value.value;
}

// Steps 7 to 13: reset the per-level counters and commands of every non-empty pair, then cull.
void recordCulling(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& info)
{
    // Works in three rounds over the 24 pairs: reset counters, reset draw commands, then dispatch.
    // Keeping the transfers together lets a single barrier separate them from the dispatches,
    // where interleaving would need one per pair.
    VulkanContext& context = *renderer.owner;
    QVulkanDeviceFunctions& f = *context.functions;
    // Draws recorded earlier may still be reading the indirect commands. The updates below
    // overwrite those buffers, so they must wait for these reads.
    const VkMemoryBarrier2 indirectToTransfer{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2, nullptr,
                                              VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT, VK_ACCESS_2_MEMORY_READ_BIT,
                                              VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT};
    recordBarriers(renderer, cb, nullptr, 0, nullptr, 0, &indirectToTransfer, 1);

    // A pair takes part only if it has instances and its four buffers exist. The three loops below
    // share this one answer, so a pair is never dispatched without having been reset. The count is
    // stored for skipped pairs too, so no old value remains.
    bool usable[24] = {};
    for (int pair = 0; pair < 24; ++pair) {
        const KindSlotSet s = kindSlotSet(pair);
        renderer.kindCounts[pair] = static_cast<std::uint32_t>(elementCount(info, s.instances));
        usable[pair] = renderer.kindCounts[pair] != 0 && slot(info, s.instances) != nullptr && slot(info, s.counters) != nullptr
            && slot(info, s.commands) != nullptr && slot(info, s.visibleList) != nullptr;
    }
    bool wrote = false;
    for (int pair = 0; pair < 24; ++pair) {
        if (!usable[pair])
            continue;
        // Four triples of 0, 1, 1, which is 48 bytes: the first word of each triple restarts at
        // zero while the other two stay at one.
        const std::uint32_t counters[12] = {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1};
        f.vkCmdUpdateBuffer(cb, slot(info, kindSlotSet(pair).counters)->buffer, 0, sizeof(counters), counters);
    }
    for (int pair = 0; pair < 24; ++pair) {
        if (!usable[pair])
            continue;
        const KindSlotSet s = kindSlotSet(pair);
        VkDrawIndexedIndirectCommand commands[4];
        // Each level gets a command with its mesh's index range and an instance count of zero,
        // left for the culling shader to raise. The first instance is level × count, so 100
        // instances give starts of 0, 100, 200 and 300. Even if the full count lands in one level,
        // it cannot run into the next level's range, but the visible list needs room for four
        // times the count.
        for (int j = 0; j < 4; ++j) {
            const MeshRange mesh = primitiveMeshSet().find(levelMesh(s.instances, j));
            commands[j] = {mesh.indexCount, 0, mesh.firstIndex, 0, static_cast<std::uint32_t>(j) * renderer.kindCounts[pair]};
        }
        f.vkCmdUpdateBuffer(cb, slot(info, s.commands)->buffer, 0, sizeof(commands), commands);
        wrote = true;
    }
    // With no usable pair there is nothing to cull, and the barrier, pipeline bind and dispatches
    // are skipped.
    if (!wrote)
        return;
    // One global memory barrier covers the counter and command buffers of the pairs just reset, so
    // the culling shaders start from the new values.
    const VkMemoryBarrier2 transferToCull{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2, nullptr, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                          VK_ACCESS_2_TRANSFER_WRITE_BIT,
                                          kCompute | VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT, VK_ACCESS_2_MEMORY_READ_BIT};
    recordBarriers(renderer, cb, nullptr, 0, nullptr, 0, &transferToCull, 1);

    CullComputePipeline& cull = cullPipeline(renderer, info);
    cull.bind(cb);
    const float ppu = pixelsPerUnit(info.cameraBlock);
    // These bits are the same for the whole view; the per-pair bits are added in the loop.
    // Exporting leaves the detail bit (1) and the selection bit (4) clear, while the culling bit
    // (8) depends on the feature alone.
    std::uint32_t flags = 0;
    if (rendererSettings().hasFeature(RendererFeature::Lod) && !info.exporting)
        flags |= 1u;
    if (selectionsShown() && !info.exporting)
        flags |= 4u;
    if (rendererSettings().hasFeature(RendererFeature::Culling))
        flags |= 8u;
    std::vector<VkBufferMemoryBarrier2> drawn;
    for (int pair = 0; pair < 24; ++pair) {
        if (!usable[pair])
            continue;
        const KindSlotSet s = kindSlotSet(pair);
        CullPushBlock block;
        block.count = renderer.kindCounts[pair];
        // Bit 4 (beyond the four the block defines): the slot's meshes are cylinders or cones,
        // whose level of detail follows their ring radius rather than their length.
        const std::uint32_t coarsest = levelMesh(s.instances, 3); // the first mesh of the kind
        // Level 3 is the first mesh of a kind, so comparing it with 8 and 16 picks out cylinders
        // and cones. These numbers mirror the bases in levelMesh and must change together with
        // them.
        const bool rings = coarsest == 8 || coarsest == 16;
        // Slots 8 and 9 are the opaque and transparent instances of kind 1, the ellipsoids. A
        // transparent ellipsoid pair with the three view bits set gets 1 + 4 + 8 + 2 = 15.
        block.flags = flags | ((s.instances == 8 || s.instances == 9) ? 2u : 0u) | (rings ? 16u : 0u);
        // A view with its own block is culled with that one, otherwise with the renderer's shared
        // block. The composite parameters make the same choice, so both stages see the same
        // camera.
        block.viewBlock = info.viewBlockAddress != 0 ? info.viewBlockAddress : renderer.viewBlock.deviceAddress;
        block.instances = slot(info, s.instances)->deviceAddress;
        block.counters = slot(info, s.counters)->deviceAddress;
        block.commands = slot(info, s.commands)->deviceAddress;
        block.visibleList = slot(info, s.visibleList)->deviceAddress;
        block.highlight = renderer.highlightBlock.deviceAddress;
        block.pixelsPerUnit = ppu;
        for (int i = 0; i < 3; ++i) {
            block.eye[i] = info.cameraBlock.sceneEye[i];
            // The vector runs from the eye to the look-at point and is not normalised, so its
            // length is their distance.
            block.towardsLookAt[i] = info.cameraBlock.lookAt[i] - info.cameraBlock.sceneEye[i];
        }
        cull.pushConstants(cb, &block, sizeof(block), 0);
        cull.setGroupCounts(block.count, 1);
        cull.dispatch(cb);
        // The barriers are collected and recorded after the last dispatch, so the dispatches need
        // not wait for one another. They cover the two buffers that the draws read: the commands
        // as indirect arguments and the visible list in the vertex shader.
        for (const BufferSlotId id : {s.commands, s.visibleList})
            drawn.push_back(bufferBarrier2(slot(info, id)->buffer, kCompute, VK_ACCESS_2_MEMORY_WRITE_BIT,
                                           VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT,
                                           VK_ACCESS_2_INDIRECT_COMMAND_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_READ_BIT));
    }
    // Up to 48 barriers: record them in chunks the helper keeps.
    for (std::size_t first = 0; first < drawn.size(); first += 32)
        recordBarriers(renderer, cb, nullptr, 0, drawn.data() + first,
                       static_cast<std::uint32_t>(std::min<std::size_t>(32, drawn.size() - first)));
}

// Loads the three colour targets and depth instead of clearing them, so transparent objects are
// drawn against what the opaque pass left. It uses the single-sample targets even when the opaque
// pass was multisampled, in which case they hold the resolved result.
void beginTransparentPass(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& info)
{
    constexpr VkAttachmentLoadOp load = VK_ATTACHMENT_LOAD_OP_LOAD;
    constexpr VkAttachmentStoreOp store = VK_ATTACHMENT_STORE_OP_STORE;
    const VkRenderingAttachmentInfo colours[3] = {attachmentInfo(view(renderer, AttachmentKind::Normal), load, store),
                                                  attachmentInfo(view(renderer, AttachmentKind::Colour), load, store),
                                                  attachmentInfo(view(renderer, AttachmentKind::ObjectId), load, store)};
    const VkRenderingAttachmentInfo depth = attachmentInfo(view(renderer, AttachmentKind::Depth), load, store);
    beginRendering(renderer, cb, info, colours, 3, &depth);
}

} // namespace

// Even pairs are the opaque half of a kind and odd pairs the transparent half. Each kind owns
// eight consecutive slots, with the two halves side by side. Pair 3 is kind 1, transparent, and
// gives slots 9, 11, 13 and 15; the last pair, 23, gives 89, 91, 93 and 95.
KindSlotSet kindSlotSet(int pair)
{
    const int k = pair / 2, p = pair % 2;
    const auto id = [&](int s) { return static_cast<BufferSlotId>(8 * k + s + p); };
    return {id(0), id(2), id(4), id(6)};
}

// Dividing the slot by eight gives the kind, so the opaque and transparent halves share their
// meshes. Each shape has four consecutive meshes, counted backwards by level: a cylinder slot such
// as 16 gives mesh 11 for level 0 and mesh 8 for level 3. A level outside 0 to 3 would reach into
// a neighbouring shape.
std::uint32_t levelMesh(BufferSlotId instanceSlot, int level)
{
    std::uint32_t base = 8; // cylinders
    switch (instanceSlot / 8) {
    case 0: case 4: case 7: case 9: base = 4; break; // spheres
    case 1: base = 12; break;                        // ellipsoids
    case 11: base = 16; break;                       // cones
    default: break;
    }
    return base + 3 - static_cast<std::uint32_t>(level);
}

// Tells how many pixels one scene unit covers. In perspective this holds at distance one from the
// eye: 1000 pixels high with a 90 degree field of view gives 1000 / (2 × 1) = 500. In orthographic
// projection it holds at every distance, and the larger of the vertical and horizontal scales is
// returned.
float pixelsPerUnit(const Scene::CameraData& c)
{
    const float height = static_cast<float>(c.viewportHeight), width = static_cast<float>(c.viewportWidth);
    if (c.projectionType != 0) {
        // The field of view is in degrees, and the factor converts it to radians. A tangent that
        // is not positive gives zero instead of a division by zero.
        const float t = std::tan(0.5f * c.fieldOfView * 0.017453292f);
        return t > 0.0f ? height / (2.0f * t) : 0.0f;
    }
    const float orthoHeight = 2.0f * c.halfHeight, orthoWidth = 2.0f * c.halfWidth;
    // An empty extent contributes zero, so the other axis decides. With 1000 pixels over a half
    // height of 10 and 1600 pixels over a half width of 20, the scales are 50 and 40, and 50 is
    // returned.
    const float a = orthoHeight > 0.0f ? height / orthoHeight : 0.0f;
    const float b = orthoWidth > 0.0f ? width / orthoWidth : 0.0f;
    return std::max(a, b);
}

// Writes the camera into the fixed 752-byte layout that the shaders read. The offsets are a
// contract with them: moving a field here without the shaders makes them read another value.
void packViewBlock(const Scene::CameraData& c, std::uint8_t out[752])
{
    // Clearing first gives the bytes behind the last field a defined value, since the whole block
    // is uploaded.
    std::memset(out, 0, 752);
    const float* matrices[9] = {c.projection, c.inverseProjection, c.viewProjection, c.modelViewProjection, c.view,
                                c.modelView,  c.model,             c.inverseModel,   c.viewRotation};
    // Nine matrices of 64 bytes fill offsets 0 to 575, which is why the vectors start at 576. The
    // order of the array above is the order in the block.
    for (int i = 0; i < 9; ++i)
        std::memcpy(out + 64 * i, matrices[i], 64);
    std::memcpy(out + 576, c.position, 12);
    std::memcpy(out + 588, c.sceneEye, 12);
    std::memcpy(out + 600, c.lookAt, 12);
    std::memcpy(out + 612, c.viewVector, 12);
    std::memcpy(out + 624, c.eulerAngles, 12);
    std::memcpy(out + 636, c.rotationCenter, 12);
    std::memcpy(out + 648, c.rotation, 16);
    // From here the scalars follow at steps of four bytes, so each of these camera fields has to
    // be four bytes wide. A wider type would spill into the next offset and be partly overwritten
    // by the following put.
    put(out, 664, c.aspect);
    put(out, 668, c.halfWidth);
    put(out, 672, c.halfHeight);
    put(out, 676, c.projectionType);
    put(out, 680, c.viewportWidth);
    put(out, 684, c.viewportHeight);
    put(out, 688, c.nearPlane);
    put(out, 692, c.farPlane);
    put(out, 696, c.fieldOfView);
    put(out, 700, c.distance);
    // The full orthographic extents are derived from the half extents at 668 and 672, so the two
    // pairs cannot disagree.
    put(out, 704, 2.0f * c.halfWidth);
    put(out, 708, 2.0f * c.halfHeight);
    put(out, 712, c.outlineWidth);
    std::memcpy(out + 716, c.outlineColor, 12);
    put(out, 728, c.gamma);
    put(out, 732, c.inverseGamma);
    put(out, 736, c.colorFilter);
}

// Stops at the first transparent thing found, starting with the plain slot counts. The slots
// tested are 1, 9, 17 and so on up to 89, the transparent instances of the twelve kinds.
bool hasTransparentContent(const SceneRenderer& renderer, const ViewPassInfo& info)
{
    for (int k = 0; k < 12; ++k)
        if (elementCount(info, static_cast<BufferSlotId>(8 * k + 1)) != 0)
            return true;
    if (info.axes != nullptr)
        for (const auto& [id, record] : *static_cast<const AxesBufferMap*>(info.axes))
            if (!record->opaque)
                return true;
    if (info.surfaces != nullptr && hasSurfaces(*static_cast<const SurfaceBufferMap*>(info.surfaces), false))
        return true;
    if (info.polyhedronFaces != nullptr) {
        // The face lists are guarded by their own mutex. The lock ends with this block, so it is
        // not held while the label layer is asked.
        std::lock_guard hold(*info.polyhedronFaces->faceMapMutex);
        if (!info.polyhedronFaces->transparentSmooth.empty() || !info.polyhedronFaces->transparentFlat.empty())
            return true;
    }
    return renderer.labelLayer && renderer.labelLayer->hasTransparentLabels(info);
}

// Brings the attachments into the attachment layout before the opaque pass. Targets that are
// cleared or resolved over come from the undefined layout, which drops their old content. The
// colour image that received the background must keep its layout instead, or the background would
// be lost.
void prepareSceneAttachments(ObjectDrawContext& draws, VkCommandBuffer cb)
{
    SceneRenderer& r = *draws.renderer;
    using K = AttachmentKind;
    if (!multisampled(r)) {
        const VkImageMemoryBarrier2 b[4] = {
            imageBarrier(image(r, K::Normal), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, kColourOutput, kColourReadWrite,
                         kUndefined, kAttachment),
            imageBarrier(image(r, K::Colour), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, kColourOutput, kColourReadWrite,
                         kAttachment, kAttachment),
            imageBarrier(image(r, K::ObjectId), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, kColourOutput, kColourReadWrite,
                         kUndefined, kAttachment),
            imageBarrier(image(r, K::Depth), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE,
                         VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT, kDepthReadWrite, kUndefined, kAttachment, kDepthAspect),
        };
        recordBarriers(r, cb, b, 4);
        return;
    }
    // The single-sample targets are written by the resolve at the end of the pass rather than by
    // draws, so their barriers wait on resolve stages. This includes the single-sample colour,
    // which may be discarded here because the background went into the multisampled one.
    const VkPipelineStageFlags2 resolveStages = kColourOutput | VK_PIPELINE_STAGE_2_TRANSFER_BIT;
    const VkAccessFlags2 resolveAccess = VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_2_TRANSFER_WRITE_BIT;
    const VkImageMemoryBarrier2 b[8] = {
        imageBarrier(image(r, K::NormalMultisampled), kColourOutput, kColourReadWrite, kColourOutput, kColourReadWrite,
                     kUndefined, kAttachment),
        imageBarrier(image(r, K::ObjectIdMultisampled), kColourOutput, kColourReadWrite, kColourOutput, kColourReadWrite,
                     kUndefined, kAttachment),
        imageBarrier(image(r, K::ColourMultisampled), kColourOutput, kColourReadWrite, kColourOutput, kColourReadWrite,
                     kAttachment, kAttachment),
        imageBarrier(image(r, K::DepthMultisampled), VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT, kDepthReadWrite,
                     VK_PIPELINE_STAGE_2_EARLY_FRAGMENT_TESTS_BIT, kDepthReadWrite, kUndefined, kAttachment, kDepthAspect),
        imageBarrier(image(r, K::Normal), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, resolveStages, resolveAccess,
                     kUndefined, kAttachment),
        imageBarrier(image(r, K::Colour), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, resolveStages, resolveAccess,
                     kUndefined, kAttachment),
        imageBarrier(image(r, K::ObjectId), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, resolveStages, resolveAccess,
                     kUndefined, kAttachment),
        imageBarrier(image(r, K::Depth), VK_PIPELINE_STAGE_2_NONE, VK_ACCESS_2_NONE, resolveStages | kFragmentTests,
                     resolveAccess | VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kUndefined, kAttachment, kDepthAspect),
    };
    recordBarriers(r, cb, b, 8);
}

// Opens the opaque pass with normal, colour and object id as attachments 0, 1 and 2, an order the
// fragment shaders' outputs have to match. With several samples the draws go to the multisampled
// images and are resolved into the single-sample ones when the rendering ends.
void beginScenePass(ObjectDrawContext& draws, VkCommandBuffer cb, const ViewPassInfo& info, bool many)
{
    SceneRenderer& r = *draws.renderer;
    using K = AttachmentKind;
    const K single[3] = {K::Normal, K::Colour, K::ObjectId};
    const K multi[3] = {K::NormalMultisampled, K::ColourMultisampled, K::ObjectIdMultisampled};
    // With several samples the resolved images carry the result onwards, so the multisampled
    // content need not be stored.
    const VkAttachmentStoreOp store = many ? VK_ATTACHMENT_STORE_OP_DONT_CARE : VK_ATTACHMENT_STORE_OP_STORE;
    VkRenderingAttachmentInfo colours[3];
    for (int i = 0; i < 3; ++i) {
        VkRenderingAttachmentInfo& a = colours[i];
        a = attachmentInfo(view(r, many ? multi[i] : single[i]),
                           i == 1 ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_CLEAR, store);
        // Pixels that no object covers keep the id 0xFFFFFFFF, so that value must not be given to
        // a real object.
        if (i == 2)
            a.clearValue.color.uint32[0] = a.clearValue.color.uint32[1] = a.clearValue.color.uint32[2] =
                a.clearValue.color.uint32[3] = 0xFFFFFFFFu;
        if (many) {
            // Normals and colours can be averaged, but ids cannot: the mean of ids 4 and 8 would
            // be 6, a different object. Sample zero keeps an id that was really drawn.
            a.resolveMode = i == 2 ? VK_RESOLVE_MODE_SAMPLE_ZERO_BIT : VK_RESOLVE_MODE_AVERAGE_BIT;
            a.resolveImageView = view(r, single[i]);
            a.resolveImageLayout = kAttachment;
        }
    }
    VkRenderingAttachmentInfo depth = attachmentInfo(view(r, many ? K::DepthMultisampled : K::Depth),
                                                     VK_ATTACHMENT_LOAD_OP_CLEAR, store);
    // Depth is cleared to 0.0, so a less-than comparison would reject every fragment over an empty
    // pixel. The projection matrices and the pipelines' depth comparison have to agree with this.
    depth.clearValue.depthStencil = {0.0f, 0};
    if (many) {
        // Averaging depth is optional on a device, whereas taking sample zero is supported
        // wherever depth can be resolved, which makes it the fallback.
        depth.resolveMode = hasDeviceCapability(*r.owner, DeviceCapability::DepthResolveAverage)
            ? VK_RESOLVE_MODE_AVERAGE_BIT : VK_RESOLVE_MODE_SAMPLE_ZERO_BIT;
        depth.resolveImageView = view(r, K::Depth);
        depth.resolveImageLayout = kAttachment;
    }
    beginRendering(r, cb, info, colours, 3, &depth);
}

// Ends the drawing phase: the single-sample targets become readable by the later passes. It has to
// follow the transparent pass, which still uses them as attachments.
void finishSceneAttachments(ObjectDrawContext& draws, VkCommandBuffer cb)
{
    SceneRenderer& r = *draws.renderer;
    using K = AttachmentKind;
    const VkAccessFlags2 write = VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
    const VkImageMemoryBarrier2 single[4] = {
        imageBarrier(image(r, K::Normal), kColourOutput, write, kCompute | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                     VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_INPUT_ATTACHMENT_READ_BIT, kAttachment, kReadOnly),
        imageBarrier(image(r, K::Colour), kColourOutput, write, kCompute | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                     VK_ACCESS_2_SHADER_READ_BIT, kAttachment, kReadOnly),
        imageBarrier(image(r, K::ObjectId), kColourOutput, write, kCompute | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                     VK_ACCESS_2_SHADER_READ_BIT, kAttachment, kReadOnly),
        imageBarrier(image(r, K::Depth), kFragmentTests, VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kCompute,
                     VK_ACCESS_2_SHADER_READ_BIT, kAttachment, kReadOnly, kDepthAspect),
    };
    if (!multisampled(r)) {
        recordBarriers(r, cb, single, 4);
        return;
    }
    VkImageMemoryBarrier2 all[8] = {
        imageBarrier(image(r, K::NormalMultisampled), kColourOutput, write, kCompute, VK_ACCESS_2_SHADER_READ_BIT,
                     kAttachment, kAttachment),
        imageBarrier(image(r, K::ColourMultisampled), kColourOutput, write, kCompute, VK_ACCESS_2_SHADER_READ_BIT,
                     kAttachment, kAttachment),
        imageBarrier(image(r, K::ObjectIdMultisampled), kColourOutput, write, kCompute, VK_ACCESS_2_SHADER_READ_BIT,
                     kAttachment, kAttachment),
        imageBarrier(image(r, K::DepthMultisampled), VK_PIPELINE_STAGE_2_LATE_FRAGMENT_TESTS_BIT,
                     VK_ACCESS_2_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kCompute, VK_ACCESS_2_SHADER_READ_BIT, kAttachment,
                     kAttachment, kDepthAspect),
        single[0], single[1], single[2], single[3],
    };
    // The resolve writes of the single-sample targets happen in the colour output stage.
    for (int i = 4; i < 8; ++i) {
        // Entries 4 to 7 are the copies of the single-sample barriers. The flags are added rather
        // than replaced, because the transparent pass may also have drawn into these images
        // directly, and depth must go on waiting for the fragment tests.
        all[i].srcStageMask |= kColourOutput;
        all[i].srcAccessMask |= VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT;
    }
    recordBarriers(r, cb, all, 8);
}

// Records one view from upload to picking copy and must be called outside a rendering. It records
// nothing if the object draws are missing, the view is empty, or the attachments are smaller than
// the view.
void recordScenePasses(SceneRenderer& renderer, VkCommandBuffer cb, const ViewPassInfo& passInfo)
{
    if (!renderer.objectDraws || passInfo.width == 0 || passInfo.height == 0)
        return;
    // The passes sample the attachments by their real extent, whatever extent the record names.
    ViewPassInfo info = passInfo;
    // Works on a copy of the record so that the caller's extent stays untouched. If there is no
    // colour target, the extent given in the record is used.
    if (const RenderTarget* colour = renderer.attachmentTarget(AttachmentKind::Colour)) {
        info.swapchainWidth = colour->imageInfo.extent.width;
        info.swapchainHeight = colour->imageInfo.extent.height;
    }
    if (info.swapchainWidth < info.width || info.swapchainHeight < info.height)
        return; // the attachments cannot hold the view
    VulkanContext& context = *renderer.owner;
    QVulkanDeviceFunctions& f = *context.functions;
    ObjectDrawContext& draws = *renderer.objectDraws;
    AlphaBuffer* store = renderer.alphaBuffer.get();
    // The transparency store counts as on only if it exists, has a buffer for its list heads and
    // is enabled in the settings. The later steps test this one flag, so clearing, barriers and
    // composition agree.
    const bool storeOn = store != nullptr && store->links.buffer != VK_NULL_HANDLE
        && rendererSettings().hasFeature(RendererFeature::AlphaBuffer);

    // 1. The view's start barriers.
    recordTransferBarriers(renderer, cb, info.pickingBuffer);
    // 2. The per-pixel list heads of the store, only where no earlier view cleared them.
    if (storeOn && (!renderer.alphaCleared || info.width > renderer.alphaClearedExtent[0]
                    || info.height > renderer.alphaClearedExtent[1])) {
        // Eight bytes per pixel: a 1920 × 1080 view clears 16,588,800 bytes. The product is
        // computed in 64 bits and capped at the buffer's size, which is rounded down to a multiple
        // of four as the fill command requires.
        const VkDeviceSize heads = std::min<VkDeviceSize>(VkDeviceSize{info.width} * info.height * 8,
                                                          store->links.createInfo.size & ~VkDeviceSize{3});
        f.vkCmdFillBuffer(cb, store->links.buffer, 0, heads, 0);
        // The first header word is reset together with the heads, so the lists and the header
        // start over from the same state.
        f.vkCmdFillBuffer(cb, store->header.buffer, 0, 4, 0);
        // Remembering the extent lets a later view that is no wider and no higher skip the clear.
        // The flag is dropped further down once a view has had transparent content, which forces a
        // new clear.
        renderer.alphaCleared = true;
        renderer.alphaClearedExtent[0] = info.width;
        renderer.alphaClearedExtent[1] = info.height;
    }
    // 3. Picking word, view block, light block.
    if (info.pickingBuffer != VK_NULL_HANDLE && renderer.pickingRecords.buffer != VK_NULL_HANDLE) {
        // Brings the first word of the view's picking buffer into the renderer's record, where
        // shaders can use it during the passes. Step 20 copies the record back.
        const VkBufferCopy first{0, 0, 4};
        f.vkCmdCopyBuffer(cb, info.pickingBuffer, renderer.pickingRecords.buffer, 1, &first);
    }
    std::uint8_t viewBlock[752];
    packViewBlock(info.cameraBlock, viewBlock);
    // The chosen buffer is kept because the upload, its barrier and the composite must all refer
    // to the same one.
    const VkBuffer viewBuffer = info.viewBlockBuffer != VK_NULL_HANDLE ? info.viewBlockBuffer : renderer.viewBlock.buffer;
    f.vkCmdUpdateBuffer(cb, viewBuffer, 0, 752, viewBlock);
    if (info.lightBytes != nullptr && renderer.lightBlock.buffer != VK_NULL_HANDLE) {
        // The size is limited to the buffer and rounded down to a multiple of four, so 50 bytes
        // become 48. A result of zero is skipped, because an update of zero bytes is not allowed.
        const VkDeviceSize size = std::min<VkDeviceSize>(info.lightSize, renderer.lightBlock.createInfo.size) & ~VkDeviceSize{3};
        if (size != 0)
            f.vkCmdUpdateBuffer(cb, renderer.lightBlock.buffer, 0, size, info.lightBytes);
    }
    // 4.
    {
        const VkAccessFlags2 memory = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        const VkPipelineStageFlags2 shaders = VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT
            | kCompute;
        // Makes the copies, updates and fills above visible to the shaders that read them. The
        // array has six entries in every case; with the store off, its last two carry a null
        // handle.
        const VkBufferMemoryBarrier2 b[6] = {
            bufferBarrier2(renderer.pickingRecords.buffer, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                           VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | kCompute, memory),
            bufferBarrier2(info.pickingBuffer, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                           VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, VK_ACCESS_2_MEMORY_READ_BIT),
            bufferBarrier2(viewBuffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT, shaders,
                           VK_ACCESS_2_UNIFORM_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_READ_BIT),
            bufferBarrier2(renderer.lightBlock.buffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                           shaders, VK_ACCESS_2_UNIFORM_READ_BIT),
            bufferBarrier2(storeOn ? store->header.buffer : VK_NULL_HANDLE, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                           VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, kStorageReadWrite),
            bufferBarrier2(storeOn ? store->links.buffer : VK_NULL_HANDLE, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                           VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, kStorageReadWrite),
        };
        recordBarriers(renderer, cb, nullptr, 0, b, 6);
    }
    // 5.–13.
    recordBackground(renderer, cb, info);
    // Culling comes before the pass opens because dispatches and buffer updates are not allowed
    // inside a rendering.
    recordCulling(renderer, cb, info);
    // 14.
    prepareSceneAttachments(draws, cb);
    // Asked once and reused for the transparent pass, the layer flag of the composite and the
    // reset of the cleared flag, so the three cannot disagree within a view.
    const bool transparent = hasTransparentContent(renderer, info);
    const bool many = multisampled(renderer);
    beginScenePass(draws, cb, info, many);
    // 15.–16.
    const bool wireframe = rendererSettings().hasFeature(RendererFeature::Wireframe);
    // The index is two for wireframe plus one for multisampling: filled with one sample is 0,
    // wireframe with several samples is 3.
    ObjectPipelineSet& opaqueSet = draws.sets[(wireframe ? 2 : 0) + (many ? 1 : 0)];
    // The transparent pass draws into single-sample targets, and a pipeline's sample count must
    // match its attachments. This set therefore ignores multisampling and is 0 or 2.
    ObjectPipelineSet& singleSet = draws.sets[wireframe ? 2 : 0];
    if (info.axesShown)
        drawReferenceAxes(draws, cb, info, opaqueSet);
    drawOpaqueObjects(draws, cb, info, opaqueSet);
    // 17.
    context.deviceFunctions.vkCmdEndRendering(cb);
    if (transparent) {
        if (many) {
            // The resolved single-sample targets take the transparent fragments.
            const VkMemoryBarrier2 resolved{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2, nullptr, kColourOutput | kFragmentTests,
                                            kColourReadWrite | kDepthReadWrite, kColourOutput | kFragmentTests,
                                            kColourReadWrite | kDepthReadWrite};
            // The resolve at the end of the opaque pass writes the same images that the
            // transparent pass loads next. Without this barrier those loads could see unresolved
            // content.
            recordBarriers(renderer, cb, nullptr, 0, nullptr, 0, &resolved, 1);
        }
        beginTransparentPass(renderer, cb, info);
        drawTransparentObjects(draws, cb, info, singleSet);
        context.deviceFunctions.vkCmdEndRendering(cb);
        if (storeOn) {
            // Hands the fragments collected by the transparent pass to the compute stage. The
            // fragment buffer joins here, though it was absent from the earlier barriers, because
            // the clear did not touch it.
            const VkBufferMemoryBarrier2 b[3] = {
                bufferBarrier2(store->header.buffer, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, kStorageReadWrite, kCompute,
                               VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_WRITE_BIT),
                bufferBarrier2(store->links.buffer, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, kStorageReadWrite, kCompute,
                               VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_WRITE_BIT),
                bufferBarrier2(store->fragments.buffer, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, kStorageReadWrite,
                               kCompute, VK_ACCESS_2_SHADER_READ_BIT | VK_ACCESS_2_SHADER_WRITE_BIT),
            };
            recordBarriers(renderer, cb, nullptr, 0, b, 3);
        }
    }
    // 18.
    finishSceneAttachments(draws, cb);
    if (renderer.labelLayer)
        renderer.labelLayer->drawOverlayLabels(draws, cb, info);
    recordAmbientOcclusion(renderer, cb, info);
    CompositeParams params;
    params.composed = image(renderer, AttachmentKind::Output);
    params.composedView = view(renderer, AttachmentKind::Output);
    params.viewBlock = viewBuffer;
    params.viewBlockAddress = info.viewBlockAddress != 0 ? info.viewBlockAddress : renderer.viewBlock.deviceAddress;
    params.lightBlock = renderer.lightBlock.buffer;
    params.width = info.width;
    params.height = info.height;
    params.swapchainWidth = info.swapchainWidth;
    params.swapchainHeight = info.swapchainHeight;
    // A scale outside the range above 0 up to 1 is replaced by 1, which also keeps the division
    // below from dividing by zero.
    const float s = rendererSettings().ssaoScale > 0.0f && rendererSettings().ssaoScale <= 1.0f ? rendererSettings().ssaoScale
                                                                                                : 1.0f;
    // Dividing makes a smaller scale give a larger extent: 1920 × 1080 at 0.5 becomes 3840 × 2160.
    // Fractions are cut off.
    params.scaledWidth = static_cast<std::uint32_t>(info.swapchainWidth / s);
    params.scaledHeight = static_cast<std::uint32_t>(info.swapchainHeight / s);
    std::memcpy(params.viewWords, info.viewWords, sizeof(params.viewWords));
    params.viewFlag = info.viewFlag;
    // The background counts as clear only if the fourth component of both colours is zero or less;
    // a gradient with one visible end is kept.
    params.clearBackground = info.backgroundColors[0][3] <= 0.0f && info.backgroundColors[1][3] <= 0.0f;
    params.exporting = info.exporting;
    params.noPicking = info.noPicking;
    // Layers are composed only if a transparent pass ran and the store was on to collect its
    // fragments.
    params.layers = transparent && storeOn;
    recordComposite(renderer, cb, params);
    recordViewOutput(renderer, cb, info);
    // 19.
    if (transparent)
        renderer.alphaCleared = false;
    // 20. The picking record of this frame into the view's buffer.
    if (!info.noPicking && !info.exporting && info.pickingBuffer != VK_NULL_HANDLE
        && renderer.pickingRecords.buffer != VK_NULL_HANDLE) {
        // The record may have been written by fragment or compute work in this view, so the
        // accesses are given broadly.
        const VkAccessFlags2 memory = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        const VkBufferMemoryBarrier2 before[2] = {
            bufferBarrier2(renderer.pickingRecords.buffer, kColourOutput | kCompute, memory, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                           VK_ACCESS_2_TRANSFER_READ_BIT),
            bufferBarrier2(info.pickingBuffer, kColourOutput | kCompute, memory, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                           VK_ACCESS_2_TRANSFER_WRITE_BIT),
        };
        recordBarriers(renderer, cb, nullptr, 0, before, 2);
        // Twenty bytes, or five words, go back to the view, against the single word that was
        // copied in at step 3.
        const VkBufferCopy copy{0, 0, 20};
        f.vkCmdCopyBuffer(cb, renderer.pickingRecords.buffer, info.pickingBuffer, 1, &copy);
        // The host stage makes the copied record visible to reads by the CPU, which must still
        // wait until the submission has finished. The shader stages cover later use of both
        // buffers on the GPU.
        const VkBufferMemoryBarrier2 after[2] = {
            bufferBarrier2(info.pickingBuffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                           VK_ACCESS_2_TRANSFER_READ_BIT | VK_ACCESS_2_TRANSFER_WRITE_BIT,
                           VK_PIPELINE_STAGE_2_HOST_BIT | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT,
                           VK_ACCESS_2_HOST_READ_BIT | VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT),
            bufferBarrier2(renderer.pickingRecords.buffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                           VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | kCompute, VK_ACCESS_2_MEMORY_READ_BIT),
        };
        recordBarriers(renderer, cb, nullptr, 0, after, 2);
    }
}

} // namespace Tolmerand::Vulkan
