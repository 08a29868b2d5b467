/*
 * Turns the grid values of surface entities into vertex buffers on the GPU and keeps them current.
 * The state shared between steps is the SurfaceBufferMap, keyed by entity number:
 * uploadSurfaceVolumes adds records and clears `ready` when a volume changes, extractSurfaces sets
 * it once the vertices are written, and refreshSurfaces rewrites parameters of ready records only.
 * In an entity's update request, the value 1 asks for a rebuild and 2 for new appearance;
 * refreshSurfaces removes the request, so it has to run after the other two. The structure lock is
 * taken for short reads and writes and is not held during GPU submissions.
 */
#include "render/SurfaceMeshes.h"

#include <algorithm>  // std::min
#include <cstring>    // std::memcpy
#include <mutex>      // std::unique_lock
#include <shared_mutex>

#include <QVulkanDeviceFunctions>

#include "render/SceneRenderer.h"           // the renderer's extraction members
#include "render/SurfaceParameterRecord.h"  // buildSurfaceParameterRecord
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/surfaces/SurfaceEntity.h"
#include "vulkan/CommandPools.h"      // submitImmediate
#include "render/passes/SurfaceExtractPipeline.h" // SurfaceExtractPipeline, SurfaceExtractPushBlock
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanLog.h"         // logCategoryVulkan

namespace Tolmerand::Vulkan {

namespace {

// The last field, the entity word, starts at byte 152 and ends here. The local `block` arrays in
// extractSurfaces and refreshSurfaces repeat this length, so all of them change together.
constexpr VkDeviceSize kParameterBlockSize = 156;

// Covers the whole buffer and leaves queue ownership alone, so it orders work within one queue
// family only.
void bufferBarrier(VulkanContext& context, VkCommandBuffer cb, VkBuffer buffer, VkPipelineStageFlags2 srcStage,
                   VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage, VkAccessFlags2 dstAccess)
{
    const VkBufferMemoryBarrier2 barrier{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr, srcStage, srcAccess, dstStage,
                                         dstAccess, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, buffer, 0,
                                         VK_WHOLE_SIZE};
    const VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr, 1, &barrier, 0, nullptr};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}

constexpr VkAccessFlags2 kStorageReadWrite = VK_ACCESS_2_SHADER_STORAGE_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT;
// A parameter block is read both as indirect draw commands and as shader data, so a write to it
// must become visible to all of these stages.
constexpr VkPipelineStageFlags2 kDrawReaders = VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT
    | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT;
constexpr VkAccessFlags2 kDrawReads = VK_ACCESS_2_INDIRECT_COMMAND_READ_BIT | VK_ACCESS_2_SHADER_READ_BIT;

// The whole block through the command buffer (156 bytes: a multiple of 4 within the update limit).
void recordParameterWrite(VulkanContext& context, VkCommandBuffer cb, VkBuffer buffer, const std::uint8_t* block,
                          VkDeviceSize offset, VkDeviceSize size)
{
    // The source scope is every earlier command and access, because a previous extraction or a
    // draw may still be using the block when it is overwritten.
    bufferBarrier(context, cb, buffer, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                  VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                  VK_ACCESS_2_TRANSFER_WRITE_BIT);
    // `offset` applies to source and destination alike: callers pass the full block and pick the
    // part to write, so a partial write cannot land on a different field.
    context.functions->vkCmdUpdateBuffer(cb, buffer, offset, size, block + offset);
    bufferBarrier(context, cb, buffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                  VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT | kDrawReaders, kStorageReadWrite | kDrawReads);
}

// Copying the bytes avoids any alignment demand on `out`, which is a plain byte array.
void putWord(std::uint8_t* out, std::size_t offset, std::uint32_t value) { std::memcpy(out + offset, &value, 4); }
void putFloat(std::uint8_t* out, std::size_t offset, float value) { std::memcpy(out + offset, &value, 4); }

// The two runs of one level pair: pass 0, the first count copied into the second command's
// first vertex, pass 1.
void recordExtractionRun(VulkanContext& context, VkCommandBuffer cb, SurfaceExtractPipeline& pipeline,
                         const SurfaceDispatchInfo& info, const SurfaceParameterRecord& record, bool generating,
                         const std::uint8_t* block)
{
    // Writing the whole block also sets both vertex counts back to 0, so the generating run does
    // not start from the results of the counting run.
    recordParameterWrite(context, cb, info.parameters, block, 0, kParameterBlockSize);
    pipeline.bind(cb);
    pipeline.setGroupCounts(record.gridSize[0], record.gridSize[1]);
    SurfaceExtractPushBlock push;
    push.table = info.tableAddress;
    push.volume = info.volumeAddress;
    push.parameters = info.parametersAddress;
    push.vertices = info.verticesAddress;
    push.modeIsOne = record.modeIsOne;
    // Only the generating run gets the inverse grid; the counting run keeps the push block's
    // defaults for these two fields.
    if (generating) {
        push.skewedGrid = record.skewedGrid;
        std::memcpy(push.inverseGrid, record.inverseGrid, sizeof push.inverseGrid);
    }
    push.pass = 0;
    pipeline.pushBlock.resize(sizeof push);
    std::memcpy(pipeline.pushBlock.data(), &push, sizeof push);
    pipeline.dispatch(cb);
    // The copy must see the count pass 0 wrote, and its own write must not overtake the shader's
    // accesses to the same buffer.
    bufferBarrier(context, cb, info.parameters, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, kStorageReadWrite,
                  VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_READ_BIT | VK_ACCESS_2_TRANSFER_WRITE_BIT);
    // Byte 0 is the vertex count of the first draw command and byte 24 the first vertex of the
    // second. With 300 vertices from pass 0, the second draw starts at vertex 300, right behind
    // those of the first level.
    const VkBufferCopy firstVertex{0, 24, 4};
    context.functions->vkCmdCopyBuffer(cb, info.parameters, info.parameters, 1, &firstVertex);
    // Without this barrier pass 1 could still read the old first vertex, which the block write
    // left at 0.
    bufferBarrier(context, cb, info.parameters, VK_PIPELINE_STAGE_2_COPY_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                  VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, kStorageReadWrite);
    // Only the pass number changes between the two dispatches; all addresses and grid values stay
    // as pushed for pass 0.
    push.pass = 1;
    std::memcpy(pipeline.pushBlock.data(), &push, sizeof push);
    pipeline.dispatch(cb);
}

// Takes the placement into the record under a shared lock, which surfacePlacement expects its
// caller to hold. Both extractSurfaces and refreshSurfaces call it only after their submission
// succeeded, so matrices and GPU parameters move on together.
void copyMatrices(SurfaceRenderRecord& record, const SurfaceEntity& surface)
{
    std::shared_lock hold(surface.structure->lock);
    const SurfacePlacement placement = surfacePlacement(surface);
    std::memcpy(record.modelMatrix, placement.modelMatrix, sizeof(record.modelMatrix));
    std::memcpy(record.gridMatrix, placement.gridMatrix, sizeof(record.gridMatrix));
    std::memcpy(record.cellVectors, placement.cellVectors, sizeof(record.cellVectors));
    record.repeat = 0;
    // Packs one byte per bound, lowest byte first. The cast to an unsigned byte stops sign
    // extension, which would set all higher bytes for a negative bound: {-1, 2, 0, 1, 0, 1}
    // becomes 0x0100010002FF.
    for (int i = 0; i < 6; ++i)
        record.repeat |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(placement.repeat[i])) << (8 * i);
}

// Returns the request bits, or 0 when the entity is gone or has no request. It locks for itself on
// each call, so two calls in one update may see different bits.
std::int32_t updateRequest(Structure& structure, entt::entity entity)
{
    std::shared_lock hold(structure.lock);
    if (!structure.registry.valid(entity))
        return 0;
    const auto* request = structure.registry.try_get<Scene::UpdateRequestComponent>(entity);
    return request != nullptr ? request->flags : 0;
}

} // namespace

SurfaceRenderRecord::SurfaceRenderRecord(VulkanContext* context) : volume(context), parameters(context), vertices(context) {}

// Releases the GPU buffers but leaves `ready` and `vertexCount` as they are, so the record should
// be dropped afterwards, as destroySurfaceBuffers does.
void SurfaceRenderRecord::destroy()
{
    vertices.destroy();
    parameters.destroy();
    volume.destroy();
}

// The result only borrows pointers to the renderer's members, so the renderer must outlive it.
// `total` stays null, and extractSurfaces then reports no count unless the caller sets it.
SurfaceExtraction surfaceExtraction(SceneRenderer& renderer)
{
    SurfaceExtraction e;
    e.context = renderer.owner;
    e.table = &renderer.marchingCubes;
    e.counting = &renderer.surfacePipelines[0];
    e.generating = &renderer.surfacePipelines[1];
    e.readBack = &renderer.countReadback;
    return e;
}

// The block starts with two draw commands of 16 bytes each (vertex count, instance count, first
// vertex, first instance), followed by the grid size at 32, the iso values at 44 and 48 and the
// appearance fields from 52. `out` must have room for all 156 bytes, as the array length in the
// signature is not enforced.
void fillSurfaceParameterBlock(std::uint8_t out[156], const SurfaceParameterRecord& r)
{
    // Clears the vertex counts at 0 and 16 and the first vertices at 8 and 24, which are not set
    // below.
    std::memset(out, 0, kParameterBlockSize);
    // A hidden surface keeps its vertices and is drawn with zero instances, so showing it again
    // needs only these two words and no new extraction.
    const std::uint32_t instances = r.visible != 0 ? 1u : 0u;
    putWord(out, 4, instances);
    putWord(out, 20, instances);
    putWord(out, 28, 1); // the negative level is instance 1
    for (int i = 0; i < 3; ++i)
        putWord(out, 32 + 4 * i, r.gridSize[i]);
    putFloat(out, 44, r.isoValue);
    putFloat(out, 48, r.negativeIsoValue);
    // The remaining fields follow without gaps: 52 + 16 = 68, 68 + 16 = 84, 84 + 64 = 148.
    // refreshSurfaces relies on everything from byte 52 on being appearance data.
    std::memcpy(out + 52, r.positiveColour, 16);
    std::memcpy(out + 68, r.negativeColour, 16);
    std::memcpy(out + 84, r.modelMatrix, 64);
    putWord(out, 148, r.renderFlags);
    putWord(out, 152, r.entity);
}

// Reads the registry without locking. A surface without a model matrix keeps the identity default,
// so one grid step is then one unit along each axis.
SurfacePlacement surfacePlacement(const SurfaceEntity& surface)
{
    SurfacePlacement placement;
    const auto& r = surface.structure->registry;
    if (const auto* m = r.try_get<Scene::ModelMatrixComponent>(surface.entity))
        std::memcpy(placement.modelMatrix, m->m, sizeof(placement.modelMatrix));
    const std::array<std::int8_t, 8> repeat = surface.getRepeat();
    // Only the first six of the eight bytes are repetition bounds used here.
    std::copy(repeat.begin(), repeat.begin() + 6, placement.repeat);
    const std::array<std::uint32_t, 3> n = surface.getGridSize();
    for (int column = 0; column < 3; ++column) {
        // n points span n - 1 steps, whereas one repetition shifts by n steps. With 41 points 0.25
        // apart, the grid column has length 10 and the cell vector 10.25. An axis with a single
        // point gets a zero grid column.
        const float scale = n[column] > 1 ? static_cast<float>(n[column] - 1) : 0.0f;
        for (int row = 0; row < 3; ++row) {
            placement.gridMatrix[3 * column + row] = placement.modelMatrix[4 * column + row] * scale;
            placement.cellVectors[3 * column + row] = placement.modelMatrix[4 * column + row] * static_cast<float>(n[column]);
        }
    }
    return placement;
}

std::vector<float> surfaceGridValues(const Structure& structure, entt::entity entity, const std::array<std::uint32_t, 3>& n,
                                     bool warn)
{
    // The values are stored with k fastest; the extraction indexes x (the first step vector)
    // fastest. Data shorter than the grid leave zeros; longer data are cut.
    const std::uint64_t points = std::uint64_t{n[0]} * n[1] * n[2];
    std::vector<float> values(static_cast<std::size_t>(points), 0.0f);
    const auto* data = structure.registry.try_get<Scene::SurfaceVolumetricDataComponent>(entity);
    // Returning early for an empty grid also keeps the index arithmetic below from dividing by
    // zero.
    if (data == nullptr || points == 0)
        return values;
    if (warn && data->values.size() != points)
        qCWarning(logCategoryVulkan(), "Surface data hold %zu values for a grid of %llu points.", data->values.size(),
                  static_cast<unsigned long long>(points));
    const std::size_t available = std::min<std::size_t>(data->values.size(), values.size());
    const std::uint64_t nx = n[0], ny = n[1], nz = n[2];
    for (std::size_t source = 0; source < available; ++source) {
        // Splits the source index into k, j and i and joins them again with i fastest. For a 2 × 3
        // × 4 grid, source 17 gives k = 1, j = 1, i = 1 and goes to 1 + 2 · (1 + 3 · 1) = 9.
        const std::uint64_t k = source % nz;
        const std::uint64_t j = (source / nz) % ny;
        const std::uint64_t i = source / (nz * ny);
        values[static_cast<std::size_t>(i + nx * (j + ny * k))] = static_cast<float>(data->values[source]);
    }
    return values;
}

std::vector<entt::entity> drawableSurfaces(Structure& structure)
{
    // The list is copied before the structure lock is taken, so an entity may be destroyed in
    // between; this is why validity is checked first below, before any component is asked for.
    const EntityLists::List all = structure.entityLists.copyOf(&EntityLists::allSurfaces);
    std::vector<entt::entity> drawable;
    std::shared_lock hold(structure.lock);
    const entt::registry& r = structure.registry;
    for (const entt::entity entity : all) {
        if (!r.valid(entity) || !r.all_of<Scene::SurfaceComponent>(entity) || r.all_of<Scene::DeletedComponent>(entity))
            continue;
        const SurfaceEntity surface(&structure, entity);
        if (surface.getGridPointCount() == 0)
            continue;
        const auto* data = r.try_get<Scene::SurfaceVolumetricDataComponent>(entity);
        if (data == nullptr || data->values.empty())
            continue;
        drawable.push_back(entity);
    }
    return drawable;
}

void uploadSurfaceVolumes(SurfaceExtraction& extraction, SurfaceBufferMap& surfaces, Structure& structure,
                          const std::vector<entt::entity>& drawable)
{
    VulkanContext& context = *extraction.context;
    // Every drawable entity gets its record in this first loop, so the lookup with `at` in the
    // second loop cannot fail. If the parameter buffer could not be created, the record still
    // exists and extractSurfaces passes over it.
    for (const entt::entity entity : drawable) {
        const auto id = static_cast<std::uint32_t>(entity);
        if (surfaces.count(id) != 0)
            continue;
        auto record = std::make_unique<SurfaceRenderRecord>(&context);
        if (!record->parameters.create())
            qCWarning(logCategoryVulkan(), "Failed to create surface parameter buffer.");
        surfaces.emplace(id, std::move(record));
    }
    // Without a physical device to ask, the range is unlimited and no grid is turned away for its
    // size.
    const VkDeviceSize range = context.physicalDevice != nullptr ? deviceLimits(context).maxStorageBufferRange : ~0ull;
    for (const entt::entity entity : drawable) {
        SurfaceRenderRecord& record = *surfaces.at(static_cast<std::uint32_t>(entity));
        const SurfaceEntity surface(&structure, entity);
        std::array<std::uint32_t, 3> n{};
        std::uint64_t points = 0;
        {
            std::shared_lock hold(structure.lock);
            n = surface.getGridSize();
            points = surface.getGridPointCount();
        }
        // 64-bit sizes: a large grid must never wrap into a small buffer.
        const std::uint64_t bytes = points > (~0ull / 4) ? ~0ull : 4 * points;
        const bool rebuild = (updateRequest(structure, entity) & 1) != 0;
        // An unchanged size with an existing buffer means the volume is current, unless a rebuild
        // was asked for because the values changed on a grid of the same size.
        if (record.volume.createInfo.size == bytes && record.volume.buffer != VK_NULL_HANDLE && !rebuild)
            continue;
        if (bytes > range) {
            qCWarning(logCategoryVulkan(), "Surface grid of %u × %u × %u points exceeds the device's storage range; not drawn.",
                      n[0], n[1], n[2]);
            // Dropping the old volume and clearing `ready` keeps the previous, smaller surface
            // from being drawn in place of the one that does not fit.
            record.volume.destroy();
            record.volume.createInfo.size = 0;
            record.ready = 0;
            continue;
        }
        // A rebuild at the same size reuses the buffer; only a new size or a missing buffer leads
        // to a new one. If creation fails, the null handle brings the surface back here at the
        // next update.
        if (record.volume.createInfo.size != bytes || record.volume.buffer == VK_NULL_HANDLE) {
            record.volume.destroy();
            record.volume.createInfo.size = bytes;
            record.ready = 0;
            if (!record.volume.create())
                continue;
        }
        // The vertices no longer match the values about to be written, so extractSurfaces has to
        // run for this surface again.
        record.ready = 0;
        record.volume.dirty = true;
        std::vector<float> values;
        {
            std::shared_lock hold(structure.lock);
            // The values are copied under the lock and uploaded after it is released, so a slow
            // upload does not block writers. Passing the `n` read earlier keeps them on the grid
            // the buffer was sized for.
            values = surfaceGridValues(structure, entity, n, true);
        }
        const bool written = record.volume.hasProperty(BufferProperty::HostVisible)
            ? record.volume.write(values.data(), bytes)
            : record.volume.uploadData(values.data(), bytes);
        if (!written)
            qCWarning(logCategoryVulkan(), "Failed to upload surface volume.");
    }
}

// Each surface takes two submissions, since the vertex buffer can only be sized once the counts
// are back on the processor. `ready` is set last, so a new surface whose extraction fails at some
// step stays at 0 and is tried again at the next update.
bool extractSurfaces(SurfaceExtraction& extraction, SurfaceBufferMap& surfaces, Structure& structure,
                     const std::vector<entt::entity>& drawable)
{
    VulkanContext& context = *extraction.context;
    bool generated = false;
    for (const entt::entity entity : drawable) {
        const auto found = surfaces.find(static_cast<std::uint32_t>(entity));
        if (found == surfaces.end())
            continue; // became drawable after the upload step: next update
        SurfaceRenderRecord& record = *found->second;
        if (record.ready != 0 && (updateRequest(structure, entity) & 1) == 0)
            continue;
        // Either buffer can be missing after a failed creation or an oversized grid, and the
        // barriers and copies need valid handles.
        if (record.volume.buffer == VK_NULL_HANDLE || record.parameters.buffer == VK_NULL_HANDLE)
            continue;
        const SurfaceEntity surface(&structure, entity);
        SurfaceParameterRecord parameters = buildSurfaceParameterRecord(surface);
        // Set here as well as in refreshSurfaces, so hasSurfaces sorts a new surface into the
        // right opacity class without an appearance request.
        record.opaque = parameters.opaque != 0 ? 1 : 0;
        std::uint8_t block[156];
        fillSurfaceParameterBlock(block, parameters);
        SurfaceDispatchInfo info = surfaceDispatchInfo(surfaces, extraction, static_cast<std::uint32_t>(entity));

        RendererStorageBuffer& readBack = *extraction.readBack;
        const bool counted = submitImmediate(context, [&](VkCommandBuffer cb) {
            recordExtractionRun(context, cb, *extraction.counting, info, parameters, false, block);
            bufferBarrier(context, cb, info.parameters, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, kStorageReadWrite,
                          VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT);
            // Gathers the two vertex counts, at bytes 0 and 16 of the block, into the first eight
            // bytes of the readback buffer.
            const VkBufferCopy counts[2] = {{0, 0, 4}, {16, 4, 4}};
            context.functions->vkCmdCopyBuffer(cb, info.parameters, readBack.buffer, 2, counts);
            // The host may read the copied counts only after the transfer write has been made
            // available to the host stage.
            bufferBarrier(context, cb, readBack.buffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT,
                          VK_PIPELINE_STAGE_2_HOST_BIT, VK_ACCESS_2_HOST_READ_BIT);
        });
        if (!counted)
            continue;
        // The mapping state is remembered so that a buffer mapped by someone else is not unmapped
        // below.
        const bool wasMapped = readBack.mapped != nullptr;
        if (!wasMapped && !readBack.map())
            continue;
        // Memory that is not host coherent may still show the processor old counts until it is
        // invalidated.
        if (!readBack.hasProperty(BufferProperty::HostCoherent))
            readBack.invalidate();
        std::uint32_t levels[2];
        std::memcpy(levels, readBack.mapped, 8);
        if (!wasMapped && !readBack.hasProperty(BufferProperty::KeepMapped))
            readBack.unmap();
        // Added in 64 bits and capped, as a 32-bit sum could wrap: 3,000,000,000 + 2,000,000,000
        // would turn into 705,032,704 instead of the cap 4,294,967,295.
        const std::uint64_t sum = std::uint64_t{levels[0]} + levels[1];
        record.vertexCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum, 0xFFFFFFFFu));
        // Overwritten for each surface, so after the loop it holds the count of the last one
        // counted and not a total over the structure.
        if (extraction.total != nullptr)
            *extraction.total = record.vertexCount;
        // With no vertices at either level there is nothing to generate, and Vulkan does not allow
        // a buffer of size 0.
        if (record.vertexCount == 0)
            continue;

        // The vertex size depends on the device's 16-bit float support: 300 vertices give a buffer
        // of 7200 bytes with it and 14400 without.
        const VkDeviceSize vertexSize = hasDeviceCapability(context, DeviceCapability::ShaderFloat16) ? 12 : 24;
        const VkDeviceSize bytes = 2 * VkDeviceSize{record.vertexCount} * vertexSize;
        if (record.vertices.createInfo.size != bytes || record.vertices.buffer == VK_NULL_HANDLE) {
            record.vertices.destroy();
            record.vertices.createInfo.size = bytes;
            if (!record.vertices.create())
                continue;
        }
        // Fetched again because the vertex buffer may have just been replaced; the handle and
        // address taken before the counting run would then be out of date.
        info = surfaceDispatchInfo(surfaces, extraction, static_cast<std::uint32_t>(entity));
        parameters = buildSurfaceParameterRecord(surface);
        fillSurfaceParameterBlock(block, parameters);
        const bool done = submitImmediate(context, [&](VkCommandBuffer cb) {
            recordExtractionRun(context, cb, *extraction.generating, info, parameters, true, block);
            bufferBarrier(context, cb, info.parameters, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT, kStorageReadWrite,
                          VK_PIPELINE_STAGE_2_DRAW_INDIRECT_BIT, VK_ACCESS_2_INDIRECT_COMMAND_READ_BIT);
            bufferBarrier(context, cb, info.vertices, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT,
                          VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT, VK_PIPELINE_STAGE_2_VERTEX_INPUT_BIT,
                          VK_ACCESS_2_VERTEX_ATTRIBUTE_READ_BIT);
        });
        if (!done)
            continue;
        // A new surface is drawn with its own matrices even before an appearance request.
        copyMatrices(record, surface);
        record.ready = 1;
        {
            // An exclusive lock, as this writes to the scene context that other threads may be
            // reading under a shared one.
            std::unique_lock hold(structure.lock);
            getSceneContext(structure).modified = 1;
        }
        generated = true;
    }
    return generated;
}

// Updates colours, matrix, flags and visibility of ready surfaces without touching their vertices.
// A nonzero `surfacesDirty` does this for every ready surface, whatever its request says.
bool refreshSurfaces(SurfaceExtraction& extraction, SurfaceBufferMap& surfaces, std::uint8_t surfacesDirty,
                     Structure& structure, const std::vector<entt::entity>& drawable)
{
    VulkanContext& context = *extraction.context;
    bool refreshed = false;
    std::vector<entt::entity> served;
    for (const entt::entity entity : drawable) {
        const std::int32_t request = updateRequest(structure, entity);
        if (request != 0)
            served.push_back(entity);
        const auto found = surfaces.find(static_cast<std::uint32_t>(entity));
        if (found == surfaces.end() || found->second->ready == 0)
            continue;
        if ((request & 2) == 0 && surfacesDirty == 0)
            continue;
        SurfaceRenderRecord& record = *found->second;
        const SurfaceEntity surface(&structure, entity);
        const SurfaceParameterRecord parameters = buildSurfaceParameterRecord(surface);
        record.opaque = parameters.opaque != 0 ? 1 : 0;
        std::uint8_t block[156];
        fillSurfaceParameterBlock(block, parameters);
        const VkBuffer buffer = record.parameters.buffer;
        const bool ok = submitImmediate(context, [&](VkCommandBuffer cb) {
            // Writes the two instance counts and the 104 bytes from 52 on. The vertex counts and
            // the second first vertex were filled in by the extraction and are 0 in `block`, so
            // writing the whole block would make the surface vanish. Grid size and iso values are
            // left as well, since they belong to the existing vertices.
            recordParameterWrite(context, cb, buffer, block, 4, 4);
            recordParameterWrite(context, cb, buffer, block, 20, 4);
            recordParameterWrite(context, cb, buffer, block, 52, kParameterBlockSize - 52);
        });
        if (!ok)
            continue;
        copyMatrices(record, surface);
        refreshed = true;
    }
    // The surface steps have served these requests (the geometry and appearance bits).
    if (!served.empty()) {
        // Removing components changes the registry and needs the exclusive lock. The entities were
        // collected without holding it, so each is checked again.
        std::unique_lock hold(structure.lock);
        for (const entt::entity entity : served)
            if (structure.registry.valid(entity))
                structure.registry.remove<Scene::UpdateRequestComponent>(entity);
    }
    return refreshed;
}

// Gives a snapshot of handles and addresses, which goes stale as soon as one of the record's
// buffers is recreated.
SurfaceDispatchInfo surfaceDispatchInfo(const SurfaceBufferMap& surfaces, const SurfaceExtraction& extraction,
                                        std::uint32_t entity)
{
    SurfaceDispatchInfo info;
    const auto found = surfaces.find(entity);
    if (found == surfaces.end())
        return info;
    const SurfaceRenderRecord& r = *found->second;
    if (extraction.table != nullptr) {
        info.table = extraction.table->buffer;
        info.tableAddress = extraction.table->deviceAddress;
    }
    info.volume = r.volume.buffer;
    info.volumeAddress = r.volume.deviceAddress;
    info.parameters = r.parameters.buffer;
    info.parametersAddress = r.parameters.deviceAddress;
    info.vertices = r.vertices.buffer;
    // The address is 0 while no vertex buffer exists, as in the counting run of a new surface.
    info.verticesAddress = r.vertices.buffer != VK_NULL_HANDLE ? r.vertices.deviceAddress : 0;
    info.vertexCount = r.vertexCount;
    std::memcpy(info.modelMatrix, r.modelMatrix, sizeof(info.modelMatrix));
    std::memcpy(info.gridMatrix, r.gridMatrix, sizeof(info.gridMatrix));
    info.repeat = r.repeat;
    return info;
}

bool hasSurfaces(const SurfaceBufferMap& surfaces, bool opaque)
{
    for (const auto& [id, record] : surfaces)
        if (record->ready != 0 && record->vertexCount != 0 && (record->opaque != 0) == opaque)
            return true;
    return false;
}

// Buffers are released before the map drops their records. The map can be used again afterwards:
// uploadSurfaceVolumes creates a record for each drawable entity it does not find.
void destroySurfaceBuffers(SurfaceBufferMap& surfaces)
{
    for (auto& [id, record] : surfaces)
        record->destroy();
    surfaces.clear();
}

} // namespace Tolmerand::Vulkan
