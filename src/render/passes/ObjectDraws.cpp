/*
 * Records the Vulkan commands that draw one view's objects, from spheres and cylinders to surfaces
 * and labels, and builds the pipelines this needs. The opaque and the transparent pass share one
 * routine, which takes the pipelines in a fixed order and picks buffer slots from two parallel
 * tables. Instanced kinds draw through indirect commands held in the view's slots, while
 * polyhedron faces, surfaces and reference axes draw from buffers of their own records.
 * Descriptors, push constants and dynamic state stay in the command buffer between draws, so the
 * order of binds and pushes matters. A pipeline set has to be created and then finished before any
 * draw uses it.
 */
#include "render/passes/ObjectDraws.h"

#include <algorithm>  // std::max, std::min
#include <cmath>      // std::lround
#include <cstring>    // std::memcpy
#include <mutex>      // std::lock_guard
#include <vector>     // std::vector

#include <QVulkanDeviceFunctions>

#include "render/passes/AlphaBuffer.h"             // the store's bindings
#include "render/passes/Composition.h"             // imageBarrier, recordBarriers
#include "render/LabelLayer.h"              // LabelLayer::drawSceneLabels
#include "render/PolyhedronFaceMap.h"       // PolyhedronFaceMap
#include "render/PrimitiveMeshSet.h"        // primitiveMeshSet
#include "render/gather/ReferenceAxesGathering.h"  // AxesBufferMap
#include "render/RenderView.h"              // slotElementCount
#include "render/SceneRenderer.h"
#include "render/SurfaceMeshes.h"           // SurfaceBufferMap
#include "render/passes/ViewPassInfo.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"            // devicePixelRatio

namespace Tolmerand::Vulkan {

// Both settings are dynamic state and hold for later draws until set again, so drawObjects calls
// this after each bind it makes. With cullDynamic false the cull argument is ignored; the face and
// surface draws pass false.
void setCullAndDepth(SceneRenderer& renderer, VkCommandBuffer cb, VkCullModeFlags cull, bool depthWrite, bool cullDynamic)
{
    if (cullDynamic)
        renderer.owner->deviceFunctions.vkCmdSetCullMode(cb, cull);
    renderer.owner->deviceFunctions.vkCmdSetDepthWriteEnable(cb, depthWrite ? VK_TRUE : VK_FALSE);
}

namespace {

// Vulkan wants the stages of a push to match those of the layout's range, so the pushes in these
// draws share one constant.
constexpr VkShaderStageFlags kAllGraphics = VK_SHADER_STAGE_ALL_GRAPHICS;

// Draw index → the opaque and the transparent record.
constexpr KindDrawRecord kOpaque[12] = {
    {0, 7, 6, 4},     {16, 11, 22, 20}, {24, 11, 30, 28}, {32, 7, 38, 36},
    {40, 11, 46, 44}, {8, 15, 14, 12},  {48, 11, 54, 52}, {56, 7, 62, 60},
    {64, 11, 70, 68}, {72, 7, 78, 76},  {80, 11, 86, 84}, {88, 19, 94, 92},
};
// Row for row the same kinds as kOpaque: the second number is equal and the other three are one
// higher, as in {0, 7, 6, 4} and {1, 7, 7, 5}. The two tables have to be changed together.
constexpr KindDrawRecord kTransparent[12] = {
    {1, 7, 7, 5},     {17, 11, 23, 21}, {25, 11, 31, 29}, {33, 7, 39, 37},
    {41, 11, 47, 45}, {9, 15, 15, 13},  {49, 11, 55, 53}, {57, 7, 63, 61},
    {65, 11, 71, 69}, {73, 7, 79, 77},  {81, 11, 87, 85}, {89, 19, 95, 93},
};

// A view pass without a view counts as empty, so the instanced kinds are skipped and not looked
// up.
std::uint64_t elementCount(const ViewPassInfo& info, BufferSlotId id)
{
    return info.view != nullptr ? info.view->slotElementCount(id) : 0;
}

// The descriptor writes of the object passes: view and highlight blocks and the store.
struct ObjectDescriptors {
    VkDescriptorBufferInfo buffers[6]{};
    VkWriteDescriptorSet writes[6]{};
    std::uint32_t count = 0;
};

// Collects the bindings that drawObjects pushes for its pipelines and hands on to the label layer.
// Bindings 5, 6, 7 and 30 come from the alpha buffer; where it or one of its buffers does not
// exist, the view block's buffer fills the binding, so that each write names a buffer.
ObjectDescriptors objectDescriptors(SceneRenderer& renderer)
{
    ObjectDescriptors d;
    const bool atomic64 = hasDeviceCapability(*renderer.owner, DeviceCapability::ShaderInt64Atomics);
    // Without a store the view block stands in: no shader touches the store then (capacity 0).
    const VkBuffer standIn = renderer.viewBlock.buffer;
    const AlphaBuffer* store = renderer.alphaBuffer.get();
    auto storeBuffer = [&](const GpuBuffer* b) { return b != nullptr && b->buffer != VK_NULL_HANDLE ? b->buffer : standIn; };
    const struct {
        std::uint32_t binding;
        VkDescriptorType type;
        VkBuffer buffer;
    } list[6] = {
        {1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, renderer.viewBlock.buffer},
        {4, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, renderer.highlightBlock.buffer},
        {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, storeBuffer(store ? &store->header : nullptr)},
        {6, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, storeBuffer(store ? &store->links : nullptr)},
        {7, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, storeBuffer(store ? &store->fragments : nullptr)},
        {30, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, storeBuffer(store ? &store->locks : nullptr)},
    };
    // The lock buffer at binding 30 is bound only when the device lacks 64-bit shader atomics. It
    // has to stay last in the list, because a count of 5 drops it simply by cutting off the end.
    // finishObjectPipelineSet picks the flat face shader by the same capability.
    d.count = atomic64 ? 5 : 6;
    for (std::uint32_t i = 0; i < d.count; ++i) {
        d.buffers[i] = {list[i].buffer, 0, VK_WHOLE_SIZE};
        d.writes[i] = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, list[i].binding, 0, 1, list[i].type,
                       nullptr, &d.buffers[i], nullptr};
    }
    return d;
}

void pushDescriptors(SceneRenderer& renderer, VkCommandBuffer cb, const GraphicsPipeline& pipeline,
                     const ObjectDescriptors& d)
{
    renderer.owner->deviceFunctions.vkCmdPushDescriptorSetKHR(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout, 0,
                                                              d.count, d.writes);
}

// Writes the block from byte 0. It has to come before drawInstancedMeshes, which then overwrites
// only the two buffer addresses; pushed afterwards, the block would replace them.
void pushBlock(GraphicsPipeline& pipeline, VkCommandBuffer cb, const ObjectPushBlock& block, std::uint32_t size = 128)
{
    pipeline.pushConstants(cb, kAllGraphics, &block, size, 0);
}

// One instanced kind: four indexed indirect commands from the culling pass.
void drawInstancedMeshes(VkCommandBuffer cb, const ViewPassInfo& info, GraphicsPipeline& pipeline, int drawIndex,
                         bool transparent, bool bindVertices)
{
    // The row gives the slots and the mesh for this kind and pass. An empty or hidden kind, or one
    // whose buffers or mesh are not there yet, is left out silently, so callers may ask for a kind
    // without testing it first.
    const KindDrawRecord& r = kindDrawRecord(drawIndex, transparent);
    if (elementCount(info, r.instances) == 0 || !slotShown(info, r.instances) || info.slots == nullptr)
        return;
    const GpuBuffer* commands = info.slots->find(r.commands);
    const GpuBuffer* visible = info.slots->find(r.visibleList);
    const GpuBuffer* instances = info.slots->find(r.instances);
    const MeshRange mesh = primitiveMeshSet().find(r.meshId);
    if (commands == nullptr || visible == nullptr || instances == nullptr || commands->buffer == VK_NULL_HANDLE
        || mesh.indexBuffer == VK_NULL_HANDLE)
        return;
    QVulkanDeviceFunctions& f = *pipeline.context->functions;
    f.vkCmdBindIndexBuffer(cb, mesh.indexBuffer, 0, VK_INDEX_TYPE_UINT16);
    // Cylinders pass false: they bind the index buffer only, and their pipeline gets no vertex
    // buffer from here.
    if (bindVertices) {
        const VkDeviceSize offset = 0;
        f.vkCmdBindVertexBuffers(cb, 0, 1, &mesh.vertexBuffer, &offset);
    }
    // The shaders reach the visible list and the instances by device address, not through
    // descriptors. These two pushes touch 8 bytes each and leave the rest of the block as
    // pushBlock wrote it.
    const std::uint64_t address = visible->deviceAddress;
    pipeline.pushConstants(cb, kAllGraphics, &address, 8, 32);
    pipeline.pushConstants(cb, kAllGraphics, &instances->deviceAddress, 8, offsetof(ObjectPushBlock, instanceList));
    pipeline.indirectBuffer = commands->buffer;
    pipeline.indirectOffset = 0;
    pipeline.drawCount = 4;
    // The stride of 20 bytes is the size of one VkDrawIndexedIndirectCommand, five 32-bit values,
    // so the four commands fill the first 80 bytes of the buffer.
    f.vkCmdDrawIndexedIndirect(cb, commands->buffer, 0, 4, 20);
}

// Returns a copy made under the map's mutex, so the caller can walk the ids without holding the
// lock while it records. List 0 is opaque smooth, 1 opaque flat, 2 transparent smooth and 3
// transparent flat.
std::vector<std::uint32_t> faceList(const ViewPassInfo& info, int list)
{
    if (info.polyhedronFaces == nullptr)
        return {};
    const PolyhedronFaceMap& map = *info.polyhedronFaces;
    std::lock_guard hold(*map.faceMapMutex);
    const std::vector<std::uint32_t>* lists[4] = {&map.opaqueSmooth, &map.opaqueFlat, &map.transparentSmooth,
                                                  &map.transparentFlat};
    return *lists[list];
}

// Draws each listed polyhedron from its own face buffer, which holds the indirect command, the
// indices and the vertex data together. The caller has bound the pipeline and pushed its block,
// and info.polyhedronFaces must not be null here.
void drawPolyhedronFaces(VkCommandBuffer cb, GraphicsPipeline& pipeline, const ViewPassInfo& info,
                         const std::vector<std::uint32_t>& ids)
{
    QVulkanDeviceFunctions& f = *pipeline.context->functions;
    const PolyhedronFaceMap& map = *info.polyhedronFaces;
    for (const std::uint32_t id : ids) {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize vertexOffset = 0;
        VkIndexType indexType = VK_INDEX_TYPE_UINT16;
        {
            // The ids come from an earlier copy, so a record may be gone or not built by now; such
            // an id is skipped. The lock covers just the lookup, and what the draw needs is copied
            // out before it is released.
            std::lock_guard hold(*map.faceMapMutex);
            const auto found = map.records.find(id);
            if (found == map.records.end() || !found->second.faceBuffer || found->second.built == 0)
                continue;
            buffer = found->second.faceBuffer->buffer;
            vertexOffset = found->second.vertexOffset;
            indexType = static_cast<VkIndexType>(found->second.indexType);
        }
        if (buffer == VK_NULL_HANDLE)
            continue;
        // At byte 0: the command's first index reaches the indices (see kFaceIndexOffset).
        f.vkCmdBindIndexBuffer(cb, buffer, 0, indexType);
        const VkBuffer buffers[2] = {buffer, buffer};
        // Binding 0 reads the vertices at the record's offset. Binding 1 reads from byte 20,
        // directly behind the one indirect command that occupies bytes 0 to 19.
        const VkDeviceSize offsets[2] = {vertexOffset, 20};
        f.vkCmdBindVertexBuffers(cb, 0, 2, buffers, offsets);
        f.vkCmdDrawIndexedIndirect(cb, buffer, 0, 1, 20);
    }
}

// The surfaces of the pass, each drawn once per cell of its repeat range.
void drawSurfaces(SceneRenderer& renderer, VkCommandBuffer cb, SurfacePipeline& pipeline, const ViewPassInfo& info,
                  std::uint32_t pass, ObjectPushBlock& block)
{
    if (info.surfaces == nullptr)
        return;
    const auto& surfaces = *static_cast<const SurfaceBufferMap*>(info.surfaces);
    QVulkanDeviceFunctions& f = *renderer.owner->functions;
    const float* camera = info.cameraBlock.modelViewProjection;
    for (const auto& [id, record] : surfaces) {
        // A surface belongs to exactly one pass: pass 1 takes the records marked opaque, pass 0
        // the others. Records that are not ready or have no vertices are skipped in both.
        if (record->ready == 0 || record->vertexCount == 0 || (record->opaque != 0) != (pass == 1))
            continue;
        if (record->vertices.buffer == VK_NULL_HANDLE || record->parameters.buffer == VK_NULL_HANDLE)
            continue;
        const VkDeviceSize offset = 0;
        f.vkCmdBindVertexBuffers(cb, 0, 1, &record->vertices.buffer, &offset);
        // For surfaces this field carries the address of the parameter buffer instead of a visible
        // list. The caller's block is changed in place and keeps the values of the last surface
        // drawn.
        block.visibleList = record->parameters.deviceAddress;
        // The repeat range is packed as six signed bytes, lowest first: start and end for i, then
        // j, then k, with the end excluded. Low bytes 0xFF and 0x02 give -1 and 2, so i runs over
        // -1, 0 and 1. If start and end are equal on one axis, the surface is not drawn at all.
        std::int8_t range[6];
        for (int i = 0; i < 6; ++i)
            range[i] = static_cast<std::int8_t>((record->repeat >> (8 * i)) & 0xFF);
        for (int i = range[0]; i < range[1]; ++i)
            for (int j = range[2]; j < range[3]; ++j)
                for (int k = range[4]; k < range[5]; ++k) {
                    surfaceRepetitionTransform(block.surfaceTransform, camera, record->gridMatrix, record->modelMatrix,
                                               record->cellVectors, i, j, k);
                    // The transform differs for each cell, so the block is pushed again before
                    // each draw. The draw then reads two VkDrawIndirectCommand records of 16 bytes
                    // from the start of the parameter buffer.
                    pipeline.pushConstants(cb, kAllGraphics, &block, 120, 0);
                    f.vkCmdDrawIndirect(cb, record->parameters.buffer, 0, 2, 16);
                }
    }
}

bool surfacesDrawable(const ViewPassInfo& info, bool opaque)
{
    return info.surfaces != nullptr && hasSurfaces(*static_cast<const SurfaceBufferMap*>(info.surfaces), opaque);
}

// Records all object kinds of one pass. The block is filled once and pushed again after each
// pipeline bind, with the per-kind values patched in on the way. The set must have been finished,
// and the command buffer must be where draws are allowed.
void drawObjects(ObjectDrawContext& draws, VkCommandBuffer cb, const ViewPassInfo& info, ObjectPipelineSet& set,
                 bool transparent)
{
    SceneRenderer& renderer = *draws.renderer;
    QVulkanDeviceFunctions& f = *draws.context->functions;
    const ObjectDescriptors descriptors = objectDescriptors(renderer);
    // The opaque pass culls back faces, while the transparent one keeps them, so that the far side
    // of an object also yields fragments.
    const VkCullModeFlags cull = transparent ? VK_CULL_MODE_NONE : VK_CULL_MODE_BACK_BIT;
    const bool depthWrite = !transparent;
    // The two numbers run opposite ways: the shaders get pass 1 for opaque and 0 for transparent,
    // while opaqueSlot is 0 for opaque and 1 for transparent, to be added to a slot id.
    const std::uint32_t pass = transparent ? 0u : 1u;
    const std::uint32_t opaqueSlot = transparent ? 1 : 0;

    // Pushed once through the spheres' layout; ellipsoids, cylinders and cones do not push their
    // own and rely on bindings already in place. Faces and surfaces push the same writes again
    // through their own layouts.
    pushDescriptors(renderer, cb, *set.spheres, descriptors);
    const VkRect2D scissor{{0, 0}, {info.width, info.height}};
    const VkViewport viewport{0.0f, 0.0f, static_cast<float>(info.width), static_cast<float>(info.height), 0.0f, 1.0f};
    f.vkCmdSetScissor(cb, 0, 1, &scissor);
    f.vkCmdSetViewport(cb, 0, 1, &viewport);

    ObjectPushBlock block;
    block.pass = pass;
    block.width = info.width;
    block.height = info.height;
    block.pixelCount = info.width * info.height;
    block.capacity = renderer.alphaBuffer ? renderer.alphaBuffer->capacity : 0;
    // An alpha buffer object may exist before its fragment memory does. Capacity 0 tells the
    // shaders, and the label layer below, that there is no store to write to.
    if (renderer.alphaBuffer == nullptr || renderer.alphaBuffer->fragments.buffer == VK_NULL_HANDLE)
        block.capacity = 0;

    // Takes the opaque slot id and moves on to the transparent one when needed: present(32) looks
    // at slot 32 in the opaque pass and at 33 in the transparent pass. It tests the count only,
    // not the show flags.
    auto present = [&](BufferSlotId id) { return elementCount(info, static_cast<BufferSlotId>(id + opaqueSlot)) != 0; };
    const bool boxes = (info.showFlags & 0x08) != 0;
    const bool polyhedra = (info.showFlags & 0x80) != 0;
    const bool surfaces = (info.showFlags2 & 0x01) != 0;

    // Spheres.
    if (present(0) || (boxes && present(32)) || (polyhedra && present(56)) || (surfaces && present(72))) {
        // The sphere pipeline serves four kinds, drawn with table rows 0, 3, 7 and 9. It is bound
        // only if at least one of them has elements.
        set.spheres->bind(cb);
        setCullAndDepth(renderer, cb, cull, depthWrite, true);
        pushBlock(*set.spheres, cb, block);
        if (present(0))
            drawInstancedMeshes(cb, info, *set.spheres, 0, transparent, true);
        if (boxes && present(32))
            drawInstancedMeshes(cb, info, *set.spheres, 3, transparent, true);
        if (polyhedra && present(56))
            drawInstancedMeshes(cb, info, *set.spheres, 7, transparent, true);
        if (surfaces && present(72))
            drawInstancedMeshes(cb, info, *set.spheres, 9, transparent, true);
    }
    // Ellipsoids in three sub-passes (the principal planes' rings and the solid).
    if (present(8)) {
        set.ellipsoids->bind(cb);
        setCullAndDepth(renderer, cb, transparent ? VK_CULL_MODE_NONE : VK_CULL_MODE_BACK_BIT, true, true);
        pushBlock(*set.ellipsoids, cb, block);
        // Only the four bytes at offset 24 change between the sub-passes; the same instances are
        // drawn three times.
        for (std::uint32_t sub = 0; sub < 3; ++sub) {
            set.ellipsoids->pushConstants(cb, kAllGraphics, &sub, 4, 24);
            drawInstancedMeshes(cb, info, *set.ellipsoids, 5, transparent, true);
        }
        // Push constants outlive the loop, which leaves 2 at byte 24, so the value is put back to
        // 0.
        const std::uint32_t zero = 0;
        set.ellipsoids->pushConstants(cb, kAllGraphics, &zero, 4, 24);
    }
    // Polyhedron faces.
    if (polyhedra) {
        // faceList keeps the flat list directly behind the smooth one, so the transparent pass
        // reads lists 2 and 3 and the opaque pass 0 and 1.
        const int smoothList = transparent ? 2 : 0;
        for (int flat = 0; flat < 2; ++flat) {
            const std::vector<std::uint32_t> ids = faceList(info, smoothList + flat);
            if (ids.empty())
                continue;
            PolyhedronFacePipeline& p = flat ? *set.flatFaces : *set.smoothFaces;
            p.bind(cb);
            pushDescriptors(renderer, cb, p, descriptors);
            setCullAndDepth(renderer, cb, VK_CULL_MODE_NONE, depthWrite, false);
            pushBlock(p, cb, block);
            drawPolyhedronFaces(cb, p, info, ids);
        }
    }
    // Cylinders.
    set.cylinders->bind(cb);
    // Bound without a test for elements, since drawInstancedMeshes drops each empty or hidden kind
    // by itself. The segment count is set before the push because the block is copied into the
    // command buffer at that moment.
    setCullAndDepth(renderer, cb, cull, depthWrite, true);
    block.cylinderSegments = primitiveMeshSet().cylinderSegments;
    pushBlock(*set.cylinders, cb, block);
    // Rows 1, 4 and 2 are bonds, lines and boxes. Their show flags are checked in slotShown, so
    // none are tested here.
    for (const int index : {1, 4, 2})
        drawInstancedMeshes(cb, info, *set.cylinders, index, transparent, false);
    if (polyhedra)
        drawInstancedMeshes(cb, info, *set.cylinders, 6, transparent, false);
    if (surfaces)
        drawInstancedMeshes(cb, info, *set.cylinders, 8, transparent, false);
    drawInstancedMeshes(cb, info, *set.cylinders, 10, transparent, false);
    // Cones of the vector heads.
    if (present(88)) {
        set.cones->bind(cb);
        setCullAndDepth(renderer, cb, cull, depthWrite, true);
        pushBlock(*set.cones, cb, block);
        drawInstancedMeshes(cb, info, *set.cones, 11, transparent, true);
    }
    // Surfaces.
    if (surfaces && surfacesDrawable(info, !transparent)) {
        set.surfaces->bind(cb);
        pushDescriptors(renderer, cb, *set.surfaces, descriptors);
        setCullAndDepth(renderer, cb, VK_CULL_MODE_NONE, depthWrite, false);
        drawSurfaces(renderer, cb, *set.surfaces, info, pass, block);
    }
    // Labels (the text layer's; none without one).
    if (renderer.labelLayer)
        renderer.labelLayer->drawSceneLabels(cb, *set.labels, info, pass, block.capacity, descriptors.writes,
                                             descriptors.count);
}

} // namespace

// The index must lie between 0 and 11; it is not checked. The reference points into a constant
// table and stays valid.
const KindDrawRecord& kindDrawRecord(int drawIndex, bool transparent)
{
    return transparent ? kTransparent[drawIndex] : kOpaque[drawIndex];
}

// Slots come in groups of eight, and both passes of a kind fall in the same group: 32 and 33 both
// give 4, which is boxes. Slots from 96 on count as hidden.
bool slotShown(const ViewPassInfo& info, BufferSlotId slot)
{
    switch (slot / 8) {
    case 0: case 1: return (info.showFlags & 0x01) != 0;   // atoms, ellipsoids
    case 2: return (info.showFlags & 0x04) != 0;           // bonds
    case 3: case 4: return (info.showFlags & 0x08) != 0;   // boxes
    case 5: return (info.showFlags & 0x40) != 0;           // lines
    case 6: case 7: return (info.showFlags & 0x80) != 0;   // polyhedra
    case 8: case 9: return (info.showFlags2 & 0x01) != 0;  // surfaces
    case 10: case 11: return (info.showFlags2 & 0x02) != 0; // vectors
    default: return false;
    }
}

// Computes out = camera × m with column-major matrices. The rotation and scale part of m comes
// from gridMatrix; of modelMatrix only the translation in elements 12 to 14 is used. The array out
// must not overlap camera, which is still read while out is written.
void surfaceRepetitionTransform(float out[16], const float camera[16], const float gridMatrix[9],
                                const float modelMatrix[16], const float cell[9], int i, int j, int k)
{
    float m[16] = {};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            m[4 * c + r] = gridMatrix[3 * c + r];
    // Shifts the origin by whole cell vectors. With a first vector of (5, 0, 0), a model
    // translation of 1 in x and i = 2, j = k = 0, the x translation becomes 1 + 10 = 11.
    for (int r = 0; r < 3; ++r)
        m[12 + r] = modelMatrix[12 + r] + i * cell[r] + j * cell[3 + r] + k * cell[6 + r];
    m[15] = 1.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int n = 0; n < 4; ++n)
                sum += camera[4 * n + r] * m[4 * c + n];
            out[4 * c + r] = sum;
        }
}

// Builds the pipeline objects and their state for one polygon mode, after destroying what the set
// held before. No member's create() is called here; finishObjectPipelineSet does that once the
// sample count is known.
void createObjectPipelineSet(ObjectPipelineSet& set, VulkanContext* context, VkPolygonMode mode)
{
    destroyObjectPipelineSet(set);
    set.polygonMode = mode;
    set.cones = std::make_unique<InstancedMeshPipeline>(context);
    setupObjectPipelineState(*set.cones, context, mode, true);
    set.spheres = std::make_unique<PackedMeshPipeline>(context, mode);
    set.cylinders = std::make_unique<PulledVertexPipeline>(context, mode);
    set.ellipsoids = std::make_unique<InstancedMeshPipeline>(context);
    setupObjectPipelineState(*set.ellipsoids, context, mode, false);
    set.smoothFaces = std::make_unique<PolyhedronFacePipeline>(context);
    setupObjectPipelineState2(*set.smoothFaces, context, mode);
    set.flatFaces = std::make_unique<PolyhedronFacePipeline>(context);
    setupObjectPipelineState2(*set.flatFaces, context, mode);
    set.surfaces = std::make_unique<SurfacePipeline>(context, mode);
    set.axes = std::make_unique<AxesPipeline>(context, mode);
    set.labels = std::make_unique<LabelPipeline>(context, mode);
}

// Gives the pipeline three colour attachments with all four channels written and blending off,
// then creates it. The shader is exchanged before create(), and only if another one than the
// current is asked for; ShaderId::None keeps the pipeline's own.
bool createSetPipeline(GraphicsPipeline& pipeline, std::int32_t fragmentShader)
{
    VkPipelineColorBlendAttachmentState plain{};
    plain.colorWriteMask = 0xF;
    pipeline.blendAttachments.assign(3, plain);
    pipeline.linkRecords();
    if (!pipeline.createDescriptorSetLayout())
        return false;
    if (fragmentShader != shaderIndex(ShaderId::None) && pipeline.fragmentShader.index != fragmentShader) {
        pipeline.fragmentShader.index = fragmentShader;
        loadShaderCode(pipeline.fragmentShader);
    }
    return pipeline.create();
}

bool finishObjectPipelineSet(ObjectDrawContext& draws, ObjectPipelineSet& set, bool multisampled)
{
    // The spheres stand for the whole set: createObjectPipelineSet fills all members together, and
    // the loops below use them without null checks.
    if (!set.spheres)
        return false;
    // A stored sample count below 1 is raised to 1, and a set that is not multisampled, or has no
    // renderer, uses 1 as well.
    const std::uint32_t samples = multisampled && draws.renderer != nullptr
        ? static_cast<std::uint32_t>(std::max(draws.renderer->msaaSamples, 1)) : 1u;
    GraphicsPipeline* members[9] = {set.cones.get(), set.spheres.get(), set.cylinders.get(), set.ellipsoids.get(),
                                    set.smoothFaces.get(), set.flatFaces.get(), set.surfaces.get(), set.axes.get(),
                                    set.labels.get()};
    for (GraphicsPipeline* p : members)
        p->multisampleInfo.rasterizationSamples = static_cast<VkSampleCountFlagBits>(samples);
    const bool atomic64 = hasDeviceCapability(*draws.context, DeviceCapability::ShaderInt64Atomics);
    // The positions in members matter: index 5 is the flat faces, the one pipeline whose shader
    // depends on the device, and index 8 is the labels, left out here so that they keep their own
    // blend attachments. The first failure ends the work and leaves the pipelines created so far
    // for destroyObjectPipelineSet.
    for (int i = 0; i < 8; ++i) {
        const std::int32_t fragment = i == 5 ? (atomic64 ? shaderIndex(ShaderId::FlatFacesAtomic) : shaderIndex(ShaderId::FlatFacesLocked))
                                             : shaderIndex(ShaderId::None);
        if (!createSetPipeline(*members[i], fragment))
            return false;
    }
    set.labels->linkRecords();
    return set.labels->createDescriptorSetLayout() && set.labels->create();
}

// Accepts a set that is empty or partly filled. The pipeline objects themselves stay in the set,
// so its pointers are still non-null afterwards.
void destroyObjectPipelineSet(ObjectPipelineSet& set)
{
    GraphicsPipeline* members[9] = {set.cones.get(), set.spheres.get(), set.cylinders.get(), set.ellipsoids.get(),
                                    set.smoothFaces.get(), set.flatFaces.get(), set.surfaces.get(), set.axes.get(),
                                    set.labels.get()};
    for (GraphicsPipeline* p : members)
        if (p != nullptr)
            p->destroy();
}

void drawOpaqueObjects(ObjectDrawContext& draws, VkCommandBuffer cb, const ViewPassInfo& info, ObjectPipelineSet& set)
{
    drawObjects(draws, cb, info, set, false);
}

void drawTransparentObjects(ObjectDrawContext& draws, VkCommandBuffer cb, const ViewPassInfo& info,
                            ObjectPipelineSet& set)
{
    drawObjects(draws, cb, info, set, true);
}

// Draws each complete opaque axes record into a small viewport of its own. Nothing is bound or
// changed if no record qualifies.
void drawReferenceAxes(ObjectDrawContext& draws, VkCommandBuffer cb, const ViewPassInfo& info, ObjectPipelineSet& set)
{
    if (info.axes == nullptr)
        return;
    const auto& axes = *static_cast<const AxesBufferMap*>(info.axes);
    // Borrowed pointers; the map keeps ownership, so they are good only while its records stay in
    // place during this call.
    std::vector<const AxesRenderRecord*> drawable;
    for (const auto& [id, record] : axes)
        if (record->opaque && record->complete() && record->parameters.buffer != VK_NULL_HANDLE)
            drawable.push_back(record.get());
    if (drawable.empty())
        return;
    SceneRenderer& renderer = *draws.renderer;
    QVulkanDeviceFunctions& f = *draws.context->functions;
    AxesPipeline& pipeline = *set.axes;
    pipeline.bind(cb);
    VkDescriptorBufferInfo blocks[2] = {{renderer.viewBlock.buffer, 0, VK_WHOLE_SIZE},
                                        {renderer.highlightBlock.buffer, 0, VK_WHOLE_SIZE}};
    VkWriteDescriptorSet writes[2] = {
        {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 1, 0, 1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, nullptr,
         &blocks[0], nullptr},
        {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET, nullptr, VK_NULL_HANDLE, 4, 0, 1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, nullptr,
         &blocks[1], nullptr},
    };
    draws.context->deviceFunctions.vkCmdPushDescriptorSetKHR(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.layout, 0, 2,
                                                             writes);
    const float ratio = draws.context->window != nullptr ? static_cast<float>(draws.context->window->devicePixelRatio()) : 1.0f;
    const float width = static_cast<float>(info.width), height = static_cast<float>(info.height);
    for (const AxesRenderRecord* r : drawable) {
        const float sx = r->screenExtent * info.renderScale[0] * ratio;
        const float sy = r->screenExtent * info.renderScale[1] * ratio;
        if (sx <= 0.0f || sy <= 0.0f)
            continue;
        // Screen positions are fractions of the view with y upwards, while viewport y runs down,
        // hence the 1 - y terms. At height 600 with position and pivot 0 and sy = 100, y is 600 -
        // 100 = 500, so the axes rest on the bottom edge. Rounding puts the viewport on whole
        // pixels.
        const float x = std::round(r->screenPosition[0] * width - r->pivot[0] * sx);
        const float y = std::round((1.0f - r->screenPosition[1]) * height - (1.0f - r->pivot[1]) * sy);
        const VkViewport viewport{x, y, sx, sy, 0.0f, 1.0f};
        // The viewport may reach outside the view, but Vulkan forbids a negative scissor offset,
        // so the scissor is cut to the view. With x = -20, sx = 100 and width 800, ox is 0 and ex
        // is 80. With x = 850 the extent would be 800 - 850, is raised to 0, and the record is
        // skipped.
        const std::int32_t ox = static_cast<std::int32_t>(std::max(0.0f, x));
        const std::int32_t oy = static_cast<std::int32_t>(std::max(0.0f, y));
        const std::int32_t ex = std::max<std::int32_t>(0, static_cast<std::int32_t>(std::lround(std::min(width, x + sx))) - ox);
        const std::int32_t ey = std::max<std::int32_t>(0, static_cast<std::int32_t>(std::lround(std::min(height, y + sy))) - oy);
        if (ex == 0 || ey == 0)
            continue;
        const VkRect2D scissor{{ox, oy}, {static_cast<std::uint32_t>(ex), static_cast<std::uint32_t>(ey)}};
        f.vkCmdSetViewport(cb, 0, 1, &viewport);
        f.vkCmdSetScissor(cb, 0, 1, &scissor);
        const VkDeviceSize offset = 0;
        f.vkCmdBindVertexBuffers(cb, 0, 1, &r->meshData.buffer, &offset);
        f.vkCmdBindIndexBuffer(cb, r->meshIndices.buffer, 0, VK_INDEX_TYPE_UINT32);
        const std::uint64_t address = r->parameters.deviceAddress;
        // The parameter address goes into the pipeline's own push block, and the same buffer is
        // set as its indirect buffer. Both have to be in place before draw(), as they change with
        // each record.
        std::memcpy(pipeline.pushBlock, &address, 8);
        pipeline.indirectBuffer = r->parameters.buffer;
        pipeline.draw(cb);
    }
    // The object draws that follow set their own viewport and scissor.
    const VkRect2D scissor{{0, 0}, {info.width, info.height}};
    const VkViewport viewport{0.0f, 0.0f, width, height, 0.0f, 1.0f};
    f.vkCmdSetScissor(cb, 0, 1, &scissor);
    f.vkCmdSetViewport(cb, 0, 1, &viewport);
}

} // namespace Tolmerand::Vulkan
