// SceneRenderer::readBackPicking and SceneRenderer::finishFrame: the close of every frame.
#include <algorithm>               // std::find
#include <cstring>                 // std::memcpy
#include <utility>                 // std::exchange
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "scene/tables/CellTupleIndex.h" // rebuildCellTupleIndex
#include "scene/PoolResortCommands.h"   // sortPoolsIfRequested
#include "scene/RenumberAtomIdsCommand.h"   // renumberAtomIds
#include "render/FrameUpdate.h"         // updateFrameData
#include "render/RenderView.h"          // RenderView
#include "render/LabelLayer.h"        // LabelLayer::evictUnusedFonts
#include "render/RenderViewList.h"      // forEachRenderView
#include "render/RendererClock.h"       // rendererSeconds
#include "render/RendererParts.h"       // readAlphaBufferCounters
#include "render/SceneRenderer.h"       // SceneRenderer
#include "render/SceneViewList.h"       // SceneViewList
#include "scene/Components.h"           // UpdateRequestComponent
#include "scene/Structure.h"            // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "vulkan/VulkanContext.h"       // VulkanContext, deviceWaitIdle

namespace Tolmerand::Vulkan {

namespace {

// A window that was given and has gone; an entry never given one (no main window yet) keeps its view.
template <typename T>
bool hadAndLost(const std::weak_ptr<T>& window)
{
    const std::weak_ptr<T> none;
    const bool neverSet = !window.owner_before(none) && !none.owner_before(window);
    return !neverSet && window.expired();
}

// Reads the 24-byte record the scene pass copied into the view's picking buffer.
void readPickingRecord(RenderView& view, PickingRecord& record)
{
    AddressedArrayBuffer& buffer = view.pickingResult;
    if (buffer.buffer == VK_NULL_HANDLE)
        return;
    const bool wasMapped = buffer.mapped != nullptr;
    if (!wasMapped && !buffer.map())
        return;
    if (!buffer.hasProperty(BufferProperty::HostCoherent))
        buffer.invalidate();
    std::memcpy(&record, buffer.mapped, sizeof record);
    if (!buffer.data.empty())
        buffer.data[0] = record;
    if (!buffer.hasProperty(BufferProperty::KeepMapped))
        buffer.unmap();
}

} // namespace

void SceneRenderer::readBackPicking()
{
    if (owner == nullptr || renderViews == nullptr)
        return;
    forEachRenderView(*renderViews, [](RenderView& view) {
        PickingRecord record = view.pickingResult.data.empty() ? PickingRecord{} : view.pickingResult.data[0];
        readPickingRecord(view, record);
        view.pickedValue = static_cast<std::uint32_t>(record.entity);
        if (const std::shared_ptr<Structure> structure = viewStructure(view)) {
            // Not while frame-data tasks read the structure (the GUI thread never waits for
            // them): the feedback of a later frame is taken instead.
            std::unique_lock hold(structure->lock, std::try_to_lock);
            if (!hold.owns_lock())
                return;
            Scene::SceneContext& scene = getSceneContext(*structure);
            view.inspectedCopy = static_cast<std::uint32_t>(scene.currentEntity);
            std::memcpy(scene.gpuFeedback, record.words, sizeof scene.gpuFeedback);
        }
    });
    // A frame that drew no view stored nothing: noting its zero would drive the adaptive
    // rule to the smallest store while a transparent view is on screen.
    if (!recordedViews.empty())
        readAlphaBufferCounters(*this);
}

void SceneRenderer::finishFrame()
{
    ++finishedFrames;
    if (std::exchange(recordedThisFrame, false) && owner != nullptr && !recordedViews.empty()) {
        lastViewFrameSeconds = owner->frameStatistics.frameDuration * 1e-6;
        lastViewFrameViews = recordedViews.size();
    }
    // 1. The queued events reach their listeners here, on the GUI thread.
    if (deliverQueuedEvents)
        deliverQueuedEvents();
    if (owner == nullptr || renderViews == nullptr)
        return;
    VulkanContext& context = *owner;
    RenderViewList& viewList = *renderViews;
    // 2. Wait for the frame-data tasks; a pending re-sort makes every kind rebuild.
    forEachRenderView(viewList, [](RenderView& view) {
        view.taskGraph.waitAll();
        const std::shared_ptr<Structure> structure = viewStructure(view);
        if (structure && structure->entityLists.pendingResortLevel() != ResortLevel::None) {
            view.axesDirty = view.labelsDirty = view.lightsDirty = 1;
            view.surfacesDirty = view.polyhedraDirty = 1;
        }
    });
    // 3. Settling of deferred work.
    if (forEachStructure)
        forEachStructure([this](const std::shared_ptr<Structure>& structure) {
            if (!structure)
                return;
            sortPoolsIfRequested(*structure);
            renumberAtomIds(*structure);
            if (structure->deletion.purgeDeletedEntities()) {
                sortPoolsIfRequested(*structure);
                rebuildCellTupleIndex(*structure);
            }
            if (updateBondAngles)
                updateBondAngles(structure);
        });
    // 4.
    forEachRenderView(viewList, [this](RenderView& view) { updateFrameData(*this, view); });
    // 5. Consumed update requests.
    if (forEachStructure)
        forEachStructure([](const std::shared_ptr<Structure>& structure) {
            if (!structure)
                return;
            for (const auto list : {&EntityLists::allSurfaces, &EntityLists::allLabels, &EntityLists::allPolyhedra}) {
                const EntityLists::List entities = structure->entityLists.copyOf(list);
                if (entities.empty())
                    continue;
                // As with the picking feedback: requests not cleared now are served again.
                std::unique_lock hold(structure->lock, std::try_to_lock);
                if (!hold.owns_lock())
                    continue;
                for (const entt::entity e : entities)
                    if (structure->registry.valid(e))
                        structure->registry.remove<Scene::UpdateRequestComponent>(e);
            }
        });
    // 6. Font cleanup (fonts no label uses any more) every 300 s.
    const double now = rendererSeconds();
    if (now - fontCleanupTime > 300.0) {
        if (labelLayer)
            labelLayer->evictUnusedFonts();
        fontCleanupTime = now;
    }
    // 7. Closed viewports: their views' resources go, then the entries nothing refers to.
    SceneViewList* list = viewList.sceneViews;
    if (list == nullptr)
        return;
    // Held across the activation (which takes them again: they are recursive) and the sweep, so
    // that no lookup sees the entries half swept.
    std::scoped_lock both(list->removalMutex, list->lookupMutex);
    activatePendingEntries(*list);
    for (const auto& entry : list->entries) {
        if (!entry || !hadAndLost(entry->viewport))
            continue;
        const std::shared_ptr<RenderView> view = entry->view.lock();
        if (!view)
            continue;
        deviceWaitIdle(context);
        std::lock_guard views(viewList.viewsMutex);
        auto& active = viewList.views;
        const auto found = std::find(active.begin(), active.end(), view);
        if (found != active.end()) {
            const std::size_t before = active.size();
            view->releaseResources();
            builtViews.erase(view->id);
            releaseViewStores(view->id);
            active.erase(found);
            if (active.size() < before)
                entry->view.reset();
        }
    }
    std::erase_if(list->entries, [](const std::shared_ptr<SceneViewEntry>& entry) {
        return !entry || (hadAndLost(entry->viewport) && entry->view.expired());
    });
}

} // namespace Tolmerand::Vulkan
