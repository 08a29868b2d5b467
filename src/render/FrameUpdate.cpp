// SceneRenderer::beginFrame and the per-view updateFrameData.
#include "render/FrameUpdate.h"

#include <algorithm>  // std::find
#include <cstring>    // std::memcpy

#include "render/LabelLayer.h"         // LabelLayer::updateViewLabels
#include "render/PolyhedronFaceMap.h"  // gatherPolyhedronFaces
#include "render/RenderView.h"         // RenderView
#include "render/RenderViewList.h"     // forEachRenderView
#include "render/gather/ReferenceAxesGathering.h" // gatherReferenceAxes
#include "render/RendererParts.h"      // runAlphaBufferRule
#include "render/SurfaceMeshes.h"      // the surface store
#include "render/SceneRenderer.h"      // SceneRenderer
#include "scene/Components.h"          // DeletedComponent, UpdateRequestComponent
#include "scene/KindComponents.h"      // LightDataComponent
#include "scene/ObjectKind.h"          // kStructureRenderDataNodes
#include "scene/Structure.h"           // Structure
#include "vulkan/VulkanContext.h"      // VulkanContext

namespace Tolmerand::Vulkan {

namespace {

constexpr std::size_t kMaxLights = 32;
constexpr std::size_t kLightRecordBytes = 48;

// The 24 task nodes of the initial build: 8k and 8k + 1 for every object kind.
constexpr BufferSlotId kInitialBuildNodes[24] = {0,  1,  8,  9,  16, 17, 24, 25, 32, 33, 40, 41,
                                                 48, 49, 56, 57, 64, 65, 72, 73, 80, 81, 88, 89};

// Destroys and erases the records whose entity is not in `entities`; true when any went.
template<typename Map>
bool dropRecordsNotIn(Map& records, const std::vector<entt::entity>& entities)
{
    bool dropped = false;
    for (auto it = records.begin(); it != records.end();) {
        if (std::find(entities.begin(), entities.end(), static_cast<entt::entity>(it->first)) == entities.end()) {
            if (it->second)
                it->second->destroy();
            it = records.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

} // namespace

std::shared_ptr<Structure> viewStructure(RenderView& view)
{
    std::lock_guard lock(view.taskGraph.inputMutex);
    return view.taskGraph.input.lock();
}

void SceneRenderer::beginFrame()
{
    if (owner == nullptr || owner->device == VK_NULL_HANDLE)
        return;
    if (renderViews != nullptr)
        forEachRenderView(*renderViews, [](RenderView& view) { view.syncBuffers(); });
    highlightBlock.sync();
    marchingCubes.sync();
    runAlphaBufferRule(*this);
}

bool updateLightBlock(RenderView& view, Structure& structure, bool force)
{
    const EntityLists::List lights = structure.entityLists.copyOf(&EntityLists::allLights);
    std::vector<std::uint8_t>& block = view.lights.block;
    bool requested = force;
    {
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        for (std::size_t i = 0; i < lights.size() && !requested; ++i) {
            const auto* request = registry.valid(lights[i]) ? registry.try_get<Scene::UpdateRequestComponent>(lights[i])
                                                            : nullptr;
            requested = request != nullptr && request->flags != 0;
        }
        if (!requested)
            return false;
        std::fill(block.begin(), block.end(), std::uint8_t{0});
        std::uint32_t count = 0;
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < lights.size() && count < kMaxLights; ++i) {
            if (!registry.valid(lights[i]))
                continue;
            const auto* light = registry.try_get<Scene::LightDataComponent>(lights[i]);
            if (light == nullptr)
                continue;
            std::memcpy(block.data() + 8 + kLightRecordBytes * count, light, kLightRecordBytes);
            std::int32_t first = 0;
            std::memcpy(&first, light, 4);
            sum += static_cast<std::uint32_t>(first);
            ++count;
        }
        std::memcpy(block.data(), &count, 4);
        std::memcpy(block.data() + 4, &sum, 4);
    }
    view.lightsDirty = 0;
    return view.lights.sync();
}

void updateFrameData(SceneRenderer& renderer, RenderView& view)
{
    const std::shared_ptr<Structure> structure = viewStructure(view);
    if (!structure)
        return;
    // 1. Initial build. Afterwards, lists rebuilt since the last look (this frame's commands
    // created, deleted or hid entities, and the settling step re-sorted and purged them) make
    // every kind that reads them gather again: the tasks those commands started read the lists
    // before the rebuild, without the new entities and with the deleted ones.
    bool changed = false;
    const bool listsChanged = structure->entityLists.takeListsChanged();
    if (renderer.builtViews.insert(view.id).second) {
        for (const BufferSlotId id : kInitialBuildNodes)
            view.taskGraph.start(id);
        changed = true;
    } else if (listsChanged) {
        for (const BufferSlotId id : kStructureRenderDataNodes)
            view.taskGraph.start(id);
        changed = true;
    }
    // 2. Lights.
    changed = updateLightBlock(view, *structure, view.lightsDirty != 0) || changed;
    SceneRenderer::ViewStores& stores = renderer.viewStores[view.id];
    // 3. Reference axes: records of axes no longer listed go, the rest are built or rewritten.
    {
        const EntityLists::List axes = structure->entityLists.copyOf(&EntityLists::allAxes);
        changed = dropRecordsNotIn(stores.axes, axes) || changed;
        if (gatherReferenceAxes(renderer.owner, stores.axes, view.axesDirty, *structure, axes)) {
            view.axesDirty = 0;
            changed = true;
        }
    }
    // 4. Labels.
    if (renderer.labelLayer)
        changed = renderer.labelLayer->updateViewLabels(view, *structure) || changed;
    // 5. Polyhedra with a built hull that are not deleted.
    bool polyhedraRemoved = false;
    bool facesGathered = true;
    {
        std::lock_guard faces(*view.polyhedronFaces.faceMapMutex);
        const EntityLists::List polyhedra = structure->entityLists.copyOf(&EntityLists::allPolyhedra);
        std::vector<std::uint32_t> kept;
        {
            std::shared_lock hold(structure->lock);
            const entt::registry& registry = structure->registry;
            for (const entt::entity e : polyhedra)
                if (polyhedronHasFaces(registry, e))
                    kept.push_back(static_cast<std::uint32_t>(e));
        }
        auto& records = view.polyhedronFaces.records;
        for (auto it = records.begin(); it != records.end();) {
            if (std::find(kept.begin(), kept.end(), it->first) == kept.end()) {
                if (it->second.faceBuffer)
                    it->second.faceBuffer->destroy();
                it = records.erase(it);
                polyhedraRemoved = true;
            } else {
                ++it;
            }
        }
        facesGathered = gatherPolyhedronFaces(view.polyhedronFaces, *structure, kept);
        view.polyhedraDirty = 0;
    }
    // 6.
    if (polyhedraRemoved && facesGathered)
        changed = true;
    // 7. Surfaces: volumes uploaded, meshes extracted on the GPU, appearances refreshed.
    {
        std::vector<entt::entity> drawable = drawableSurfaces(*structure);
        changed = dropRecordsNotIn(stores.surfaces, drawable) || changed;
        SurfaceExtraction extraction = surfaceExtraction(renderer);
        uploadSurfaceVolumes(extraction, stores.surfaces, *structure, drawable);
        drawable = drawableSurfaces(*structure);
        const bool extracted = extractSurfaces(extraction, stores.surfaces, *structure, drawable);
        const bool refreshed = refreshSurfaces(extraction, stores.surfaces, view.surfacesDirty, *structure, drawable);
        if (extracted || refreshed) {
            view.surfacesDirty = 0;
            changed = true;
        }
    }
    // A change of anything above redraws.
    if (changed)
        view.redrawUntil = 0.0;
}

} // namespace Tolmerand::Vulkan
