/*
 * Keeps one record of Vulkan buffers per axes entity in step with the structure's components. Each
 * run first gives new entities a record, then copies an entity's components into a snapshot,
 * rebuilds its arrow mesh if needed and rewrites its parameter block from the same snapshot. The
 * mesh must come first, since the draw commands take their index count from it. Buffer work
 * happens after the shared lock is released, and the update requests that were served are removed
 * at the end under an exclusive lock.
 */
#include "render/gather/ReferenceAxesGathering.h"

#include <cmath>    // std::fabs
#include <cstring>  // std::memcpy
#include <mutex>    // std::unique_lock
#include <shared_mutex>

#include "render/FrameDataHelpers.h"   // entityRenderFlagsNoLock
#include "render/MeshShapeBuilders.h"  // buildArrowMesh
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/Structure.h"
#include "vulkan/VulkanLog.h"  // logCategoryVulkan

namespace Tolmerand::Vulkan {

namespace {

constexpr float kHalfSqrt2 = 0.70710677f;

// What the gathering reads of one axes entity, copied under one hold of the shared lock.
struct AxesSnapshot {
    bool valid = false;
    bool shown = false;
    // Bit 0 asks for a new mesh, bit 1 for new parameters only; 0, also the value without a
    // request component, asks for neither.
    std::int32_t request = 0;
    std::uint32_t renderFlags = 0;
    std::int32_t style = 0;
    Scene::AxesStyleComponent shape;
    Scene::AxesColorComponent colours;
    Scene::AxesRotationsComponent rotations;
    Scene::AxesTypeComponent type;
};

// A component the entity lacks leaves its default in the snapshot. An entity that no longer exists
// gives defaults throughout, so it counts as not shown and has no request.
AxesSnapshot readAxes(Structure& structure, entt::entity entity)
{
    AxesSnapshot s;
    std::shared_lock hold(structure.lock);
    const entt::registry& r = structure.registry;
    if (!r.valid(entity))
        return s;
    s.valid = true;
    s.shown = r.all_of<Scene::VisibleComponent>(entity);
    if (const auto* c = r.try_get<Scene::UpdateRequestComponent>(entity))
        s.request = c->flags;
    // Read inside the same hold, so the flags match the components copied around them.
    s.renderFlags = entityRenderFlagsNoLock(EntityHandle(&structure, entity));
    if (const auto* c = r.try_get<Scene::UnionStyleComponent>(entity))
        s.style = c->style;
    if (const auto* c = r.try_get<Scene::AxesStyleComponent>(entity))
        s.shape = *c;
    if (const auto* c = r.try_get<Scene::AxesColorComponent>(entity))
        s.colours = *c;
    if (const auto* c = r.try_get<Scene::AxesRotationsComponent>(entity))
        s.rotations = *c;
    if (const auto* c = r.try_get<Scene::AxesTypeComponent>(entity))
        s.type = *c;
    return s;
}

void rebuildGeometry(AxesRenderRecord& record, const Scene::AxesStyleComponent& shape)
{
    record.meshData.destroy();
    record.meshIndices.destroy();
    record.meshData.data.clear();
    record.meshIndices.indices32.clear();
    record.meshIndices.use32 = true;

    // The head is added beyond shape.length, not cut from it: length 1, width 0.1 and arrowSize 2
    // give a head of 0.4 and an arrow of 1.4.
    const float headLength = 2.0f * shape.width * shape.arrowSize;
    ArrowParams params;
    params.segments = 20;
    params.stacks = 1;
    params.length = shape.length + headLength;
    params.shaftRadius = kHalfSqrt2 * shape.width;
    params.headLength = headLength;
    params.headRadius = kHalfSqrt2 * shape.width * shape.arrowSize;
    ShapeMesh mesh;
    buildArrowMesh(mesh, params);
    // Six elements make one vertex, so 600 elements give 100 vertices. The copy below is sized by
    // AxesVertex, which must therefore stay exactly six elements large.
    record.meshData.data.resize(mesh.vertices.size() / 6);
    std::memcpy(record.meshData.data.data(), mesh.vertices.data(), record.meshData.data.size() * sizeof(AxesVertex));
    record.meshIndices.indices32.assign(mesh.indices.begin(), mesh.indices.end());

    if (!record.meshData.create()) {
        qCWarning(logCategoryVulkan(), "Failed to create mesh data buffer.");
        record.meshData.destroy();
    } else if (!record.meshData.upload()) {
        qCWarning(logCategoryVulkan(), "Failed to update mesh data.");
        record.meshData.destroy();
    }
    if (!record.meshIndices.create()) {
        qCWarning(logCategoryVulkan(), "Failed to create mesh index buffer.");
        record.meshIndices.destroy();
    } else if (!record.meshIndices.upload()) {
        qCWarning(logCategoryVulkan(), "Failed to update mesh index buffer.");
        record.meshIndices.destroy();
    }
}

void rewriteParameters(AxesRenderRecord& record, const AxesSnapshot& s, std::uint32_t entity)
{
    AxesParameterBlock& b = record.block;
    const auto indexCount = static_cast<std::uint32_t>(record.meshIndices.indices32.size());
    // One indexed draw per axis, in the word order of VkDrawIndexedIndirectCommand. All three
    // share the whole mesh; the last word, the first instance, is the axis number that also
    // indexes colours and rotations. A hidden entity keeps its commands with zero instances.
    for (std::uint32_t i = 0; i < 3; ++i) {
        b.commands[i][0] = indexCount;
        b.commands[i][1] = s.shown ? s.type.arrows[i] : 0u;
        b.commands[i][2] = 0;
        b.commands[i][3] = 0;
        b.commands[i][4] = i;
    }
    record.opaque = true;
    for (int i = 0; i < 3; ++i) {
        const ColorRgba& c = s.colours.colors[i];
        b.colours[i][0] = c.r;
        b.colours[i][1] = c.g;
        b.colours[i][2] = c.b;
        b.colours[i][3] = c.a;
        // One translucent axis makes the whole record non-opaque. The tolerance is below float
        // spacing near 1 (about 6e-8 just under it), so even the nearest smaller alpha counts as
        // translucent.
        if (std::fabs(c.a - 1.0f) > 1e-8f)
            record.opaque = false;
        // The source holds three matrices back to back, starting at floats 0, 9 and 18.
        std::memcpy(b.rotations[i], s.rotations.m + 9 * i, 9 * sizeof(float));
    }
    record.pivot[0] = s.shape.pivotX;
    record.pivot[1] = s.shape.pivotY;
    record.screenPosition[0] = s.shape.screenX;
    record.screenPosition[1] = s.shape.screenY;
    // Computed again because a parameter refresh can run without rebuildGeometry; the two formulas
    // must agree.
    const float headLength = 2.0f * s.shape.width * s.shape.arrowSize;
    record.screenExtent = 50.0f * (s.shape.length + headLength);
    b.entity = entity;
    b.renderFlags = s.renderFlags;
    b.headLength = headLength;
    // Width is left out here: this value times shape.width is the head radius used for the mesh.
    b.headScale = kHalfSqrt2 * s.shape.arrowSize;
    b.length = s.shape.length;
    b.shaftRadius = kHalfSqrt2 * s.shape.width;
    b.style = s.style;

    std::memcpy(record.parameters.block.data(), &b, sizeof(AxesParameterBlock));
    record.parameters.dirty = true;
    // Also covers a record whose first creation failed in gatherReferenceAxes.
    if (record.parameters.buffer == VK_NULL_HANDLE && !record.parameters.create()) {
        qCWarning(logCategoryVulkan(), "Failed to create mesh descriptor buffer.");
        record.parameters.destroy();
        return;
    }
    if (!record.parameters.sync()) {
        qCWarning(logCategoryVulkan(), "Failed to update mesh descriptor buffer.");
        record.parameters.destroy();
    }
}

} // namespace

AxesRenderRecord::AxesRenderRecord(VulkanContext* context)
    : parameters(context),
      meshData(context, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT),
      meshIndices(context)
{
    meshIndices.use32 = true;
}

// False for a record whose mesh was never built, which makes gatherReferenceAxes build it without
// any request.
bool AxesRenderRecord::complete() const
{
    return !meshData.data.empty() && !meshIndices.indices32.empty() && meshData.buffer != VK_NULL_HANDLE
        && meshIndices.buffer != VK_NULL_HANDLE;
}

void AxesRenderRecord::destroy()
{
    parameters.destroy();
    meshData.destroy();
    meshIndices.destroy();
}

// Returns true when a parameter buffer was created or an entity was rewritten. A nonzero axesDirty
// rewrites every listed entity's parameters but does not by itself rebuild a mesh.
bool gatherReferenceAxes(VulkanContext* context, AxesBufferMap& axes, std::uint8_t axesDirty, Structure& structure,
                         const std::vector<entt::entity>& entities)
{
    bool changed = false;
    for (const entt::entity entity : entities) {
        const auto id = static_cast<std::uint32_t>(entity);
        if (axes.count(id) != 0)
            continue;
        auto record = std::make_unique<AxesRenderRecord>(context);
        if (record->parameters.create())
            changed = true;
        else
            qCWarning(logCategoryVulkan(), "Failed to create mesh descriptor buffer.");
        // Stored even when creation failed, so the lookup in the second loop finds a record for
        // every entity.
        axes.emplace(id, std::move(record));
    }

    std::vector<entt::entity> served;
    for (const entt::entity entity : entities) {
        AxesRenderRecord& record = *axes.at(static_cast<std::uint32_t>(entity));
        const AxesSnapshot s = readAxes(structure, entity);
        const bool rebuild = (s.request & 1) != 0;
        const bool refresh = (s.request & 2) != 0;
        const bool complete = record.complete();
        if (complete && !rebuild && !refresh && axesDirty == 0)
            continue;
        if (!complete || rebuild)
            rebuildGeometry(record, s.shape);
        rewriteParameters(record, s, static_cast<std::uint32_t>(entity));
        served.push_back(entity);
        changed = true;
    }
    // Frame-data tasks may read the structure for many seconds, and readers keep the lock from
    // a writer for as long as any runs: the GUI thread does not wait for them. Requests it cannot
    // clear now are served again by a later frame.
    if (!served.empty()) {
        std::unique_lock hold(structure.lock, std::try_to_lock);
        if (!hold.owns_lock())
            return changed;
        for (const entt::entity entity : served)
            if (structure.registry.valid(entity))
                structure.registry.remove<Scene::UpdateRequestComponent>(entity);
    }
    return changed;
}

void destroyAxesBuffers(AxesBufferMap& axes)
{
    for (auto& [id, record] : axes)
        record->destroy();
    axes.clear();
}

} // namespace Tolmerand::Vulkan
