// SceneRenderer::recordFrame and its helpers.
#include "render/passes/FrameRecording.h"

#include <algorithm>               // std::min, std::find
#include <cstring>                 // std::memcpy
#include <QVulkanDeviceFunctions>  // QVulkanDeviceFunctions

#include "render/passes/AlphaBuffer.h"        // AlphaBuffer (the store's buffers)
#include "render/HighlightUniforms.h"  // updateHighlightUniforms
#include "render/RenderView.h"         // RenderView
#include "render/RenderViewList.h"     // RenderViewList
#include "render/RendererClock.h"      // rendererSeconds
#include "render/RendererParts.h"      // recordViewPasses
#include "render/SceneRenderer.h"      // SceneRenderer
#include "render/SceneViewList.h"      // SceneViewList, SceneViewEntry
#include "scene/Components.h"          // UpdateRequestComponent, CameraComponent
#include "scene/contexts/SceneContext.h" // Scene::SceneContext
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "settings/RendererSettings.h" // rendererSettings, RendererFeature
#include "vulkan/resources/RenderTarget.h"       // RenderTarget
#include "vulkan/VulkanContext.h"      // VulkanContext

namespace Tolmerand::Vulkan {

namespace {

// Covers the whole buffer from offset 0 and names no queue family, so it orders and makes visible
// the accesses but never transfers ownership between queues.
VkBufferMemoryBarrier2 bufferBarrier(VkBuffer buffer, VkPipelineStageFlags2 fromStage, VkAccessFlags2 fromAccess,
                                     VkPipelineStageFlags2 toStage, VkAccessFlags2 toAccess)
{
    return VkBufferMemoryBarrier2{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER_2, nullptr, fromStage, fromAccess, toStage,
                                  toAccess, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, buffer, 0, VK_WHOLE_SIZE};
}

// A camera of the structure, read under the shared structure lock.
bool isCameraOf(Structure& structure, entt::entity camera)
{
    if (camera == entt::null || !structure.isValidEntity(camera))
        return false;
    std::shared_lock hold(structure.lock);
    // Both components are required. An entity that has just one of them is no camera here, and
    // recordFrame then skips the view.
    return structure.registry.all_of<Scene::CameraComponent, Scene::CameraData>(camera);
}

bool cameraHasUpdateRequest(Structure& structure, entt::entity camera)
{
    if (camera == entt::null || !structure.isValidEntity(camera))
        return false;
    std::shared_lock hold(structure.lock);
    return structure.registry.all_of<Scene::UpdateRequestComponent>(camera);
}

// Runs fn on the camera's record under the shared structure lock and the record's mutex.
template <typename Fn>
bool withCamera(Structure& structure, entt::entity camera, Fn&& fn)
{
    // The lock order is structure first, then record. The structure lock is only shared, so the
    // record's mutex is what lets fn write to the record while other holders of the shared lock
    // are running.
    std::shared_lock hold(structure.lock);
    Scene::CameraData* data = structure.registry.try_get<Scene::CameraData>(camera);
    // An entity without camera data gives false and fn is never called.
    if (data == nullptr)
        return false;
    std::lock_guard guard(data->mutex.get());
    fn(*data);
    return true;
}

// Keeps the ids in order of first insertion. The search is linear, which suits a list of the views
// of one frame.
void addOnce(std::vector<std::int32_t>& ids, std::int32_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

struct Selected {
    std::shared_ptr<SceneViewEntry> entry;
};

} // namespace

// Fits the preview into a 256 by 256 box, with the longer side at 256 and the shorter one cut to
// whole pixels. An aspect of 0.5 gives 128 by 256, 2.0 gives 256 by 128, and 1.5 gives 256 by 170.
void previewSize(bool fixedAspect, float aspect, float out[2])
{
    out[0] = 256.0f;
    out[1] = 256.0f;
    // Written as a negated comparison so that a NaN aspect also takes the square size, as zero and
    // negative ones do, and never reaches the division.
    if (!fixedAspect || !(aspect > 0.0f))
        return;
    if (aspect < 1.0f)
        out[0] = static_cast<float>(static_cast<std::uint32_t>(aspect * 256.0f));
    else
        out[1] = static_cast<float>(static_cast<std::uint32_t>(256.0f / aspect));
}

// Gathers what the passes need into one record and records no commands itself. The scene and
// camera come in as copies made by recordFrame, so no structure lock is needed here. The record
// keeps pointers into the view and into the renderer's stores for it, so it must not outlive
// either.
ViewPassInfo prepareView(SceneRenderer& renderer, RenderView& view, const Scene::SceneContext& scene,
                         const Scene::CameraData& camera, bool exporting)
{
    VulkanContext& context = *renderer.owner;
    ViewPassInfo info;
    info.viewId = view.id;
    SceneRenderer::ViewStores& stores = renderer.viewStores[view.id];
    info.axes = &stores.axes;
    info.surfaces = &stores.surfaces;
    info.labels = stores.labels.get();
    info.width = camera.viewportWidth;
    info.height = camera.viewportHeight;
    info.swapchainWidth = context.renderTargetSize.width;
    info.swapchainHeight = context.renderTargetSize.height;
    // The image is held only while its handles are copied. If it is already gone, the output
    // handles keep their defaults.
    if (const auto image = view.viewImage.lock()) {
        info.outputImage = image->image;
        info.outputView = image->view;
    }
    if (const auto preview = view.previewImage.lock()) {
        info.previewImage = preview->image;
        info.previewView = preview->view;
    }
    info.viewBlockBuffer = renderer.viewBlock.buffer;
    info.viewBlockAddress = renderer.viewBlock.deviceAddress;
    info.pickingBuffer = view.pickingResult.buffer;
    info.sceneIds[0] = scene.number;
    info.sceneIds[1] = static_cast<std::uint32_t>(scene.hoveredEntity);
    info.sceneIds[2] = static_cast<std::uint32_t>(scene.currentEntity);
    info.sceneStrings[0] = scene.created;
    info.sceneStrings[1] = scene.name;
    info.sceneStrings[2] = scene.note;
    info.visibility = scene.visibility;
    // The visibility word is split: bits 0 to 7 go to showFlags, bits 8 and 9 to showFlags2. A
    // value of 0x302 gives 0x02 and 0x3, and its bit 1 also turns axesShown on further down.
    info.showFlags = static_cast<std::uint8_t>(scene.visibility & 0xFFu);
    info.showFlags2 = static_cast<std::uint8_t>((scene.visibility >> 8) & 0x3u);
    info.ambientOcclusion[0] = scene.ssaoRadius;
    info.ambientOcclusion[1] = scene.ssaoIntensity;
    info.ambientOcclusion[2] = scene.ssaoExponent;
    info.backgroundType = scene.backgroundType;
    const ColorRgba colours[2] = {scene.backgroundFirstColor, scene.backgroundSecondColor};
    for (int i = 0; i < 2; ++i) {
        info.backgroundColors[i][0] = colours[i].r;
        info.backgroundColors[i][1] = colours[i].g;
        info.backgroundColors[i][2] = colours[i].b;
        info.backgroundColors[i][3] = colours[i].a;
    }
    // The length is that of the destination, so gpuFeedback must hold at least as many bytes as
    // pickingValues.
    std::memcpy(info.pickingValues, scene.gpuFeedback, sizeof info.pickingValues);
    info.view = &view;
    info.taskGraph = &view.taskGraph;
    info.slots = &view.slots;
    info.polyhedronFaces = &view.polyhedronFaces;
    info.cameraBlock = camera; // the copy gets a mutex of its own
    // Points at the view's own light block instead of copying it, so the block must not be resized
    // while the record is in use.
    info.lightBytes = view.lights.block.data();
    info.lightSize = static_cast<std::uint32_t>(view.lights.block.size());
    info.viewParameters = view.viewParameters;
    info.viewWords[0] = view.pickedValue;
    info.viewWords[1] = view.inspectedCopy;
    info.viewWords[2] = static_cast<std::uint32_t>(view.viewSwitches.cursorX);
    info.viewWords[3] = static_cast<std::uint32_t>(view.viewSwitches.cursorY);
    info.viewFlag = view.viewSwitches.viewFlag != 0 ? 1u : 0u;
    // redrawUntil is a time on the rendererSeconds clock before which no new preview is due.
    // Setting it to 0 makes the next record ask for one at once.
    info.needsRefresh = rendererSeconds() > view.redrawUntil;
    info.axesShown = (info.showFlags & 0x2u) != 0;
    info.exporting = exporting;
    info.noPicking = false;
    return info;
}

// Makes the buffers ready for transfer commands, and the colour target ready for compute writes,
// with one vkCmdPipelineBarrier2 call. Resources that don't exist are left out, since a barrier on
// a null handle is invalid.
void recordTransferBarriers(SceneRenderer& renderer, VkCommandBuffer cb, VkBuffer pickingBuffer)
{
    VulkanContext& context = *renderer.owner;
    constexpr VkPipelineStageFlags2 shaders = VK_PIPELINE_STAGE_2_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT;
    constexpr VkAccessFlags2 storage = VK_ACCESS_2_SHADER_STORAGE_READ_BIT | VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT;
    constexpr VkAccessFlags2 memory = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    std::vector<VkBufferMemoryBarrier2> barriers;
    AlphaBuffer* store = renderer.alphaBuffer.get();
    if (store != nullptr && rendererSettings().hasFeature(RendererFeature::AlphaBuffer)) {
        for (VkBuffer buffer : {store->header.buffer, store->links.buffer})
            if (buffer != VK_NULL_HANDLE)
                barriers.push_back(bufferBarrier(buffer, VK_PIPELINE_STAGE_2_FRAGMENT_SHADER_BIT, storage,
                                                 VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT));
    }
    // The picking buffer is the one buffer here that is read by the transfer, so its earlier
    // writes must be visible to a copy. The others are about to be overwritten.
    if (pickingBuffer != VK_NULL_HANDLE)
        barriers.push_back(bufferBarrier(pickingBuffer, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT, memory,
                                         VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT));
    if (renderer.pickingRecords.buffer != VK_NULL_HANDLE)
        barriers.push_back(bufferBarrier(renderer.pickingRecords.buffer, VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                                         memory, VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT));
    for (VkBuffer buffer : {renderer.viewBlock.buffer, renderer.lightBlock.buffer})
        if (buffer != VK_NULL_HANDLE)
            barriers.push_back(bufferBarrier(buffer, shaders, VK_ACCESS_2_UNIFORM_READ_BIT,
                                             VK_PIPELINE_STAGE_2_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT));
    // The barrier above only waits for shader reads of the light block. This one orders successive
    // transfer writes to it, so that an earlier update cannot land after a later one.
    if (renderer.lightBlock.buffer != VK_NULL_HANDLE)
        barriers.push_back(bufferBarrier(renderer.lightBlock.buffer, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                         VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_TRANSFER_BIT,
                                         VK_ACCESS_2_TRANSFER_WRITE_BIT));
    VkImageMemoryBarrier2 image{};
    bool withImage = false;
    // A multisampled image can be written by a compute shader only with the matching device
    // capability. With 4 samples and no such capability, no image barrier is added.
    if (renderer.msaaSamples < 2 || hasDeviceCapability(context, DeviceCapability::StorageImageMultisample)) {
        const AttachmentKind kind = renderer.msaaSamples < 2 ? AttachmentKind::Colour : AttachmentKind::ColourMultisampled;
        const VkImage target = renderer.attachmentImage(kind);
        if (target != VK_NULL_HANDLE) {
            // Coming from the undefined layout discards the old pixels, so the target must be
            // fully written again before it is read. Storage writes need the general layout.
            image = VkImageMemoryBarrier2{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2, nullptr,
                                          VK_PIPELINE_STAGE_2_COLOR_ATTACHMENT_OUTPUT_BIT,
                                          VK_ACCESS_2_COLOR_ATTACHMENT_WRITE_BIT, VK_PIPELINE_STAGE_2_COMPUTE_SHADER_BIT,
                                          VK_ACCESS_2_SHADER_STORAGE_WRITE_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                                          VK_IMAGE_LAYOUT_GENERAL, VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED,
                                          target, {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1}};
            withImage = true;
        }
    }
    VkDependencyInfo dependency{VK_STRUCTURE_TYPE_DEPENDENCY_INFO, nullptr, 0, 0, nullptr,
                                static_cast<std::uint32_t>(barriers.size()), barriers.data(), withImage ? 1u : 0u,
                                withImage ? &image : nullptr};
    context.deviceFunctions.vkCmdPipelineBarrier2(cb, &dependency);
}

// Marks the view as recorded in this frame and raises its running total. recordFrame clears
// recordedViews at each start but leaves recordCounts alone: a view drawn in three frames has a
// count of 3 and at most one entry in recordedViews.
void SceneRenderer::countRecording(std::int32_t viewId)
{
    addOnce(recordedViews, viewId);
    for (auto& [id, count] : recordCounts)
        if (id == viewId) {
            ++count;
            return;
        }
    recordCounts.emplace_back(viewId, 1);
}

// Records one frame in two steps: it first selects the views that need drawing, then records for
// each an optional small preview followed by the full view. Requests are cleared only after a view
// has been handled, so a view skipped earlier is considered again in the next frame.
void SceneRenderer::recordFrame(VkCommandBuffer cb)
{
    std::lock_guard lock(recordMutex);
    renderMode = RenderMode::OnScreen;
    // Cleared before the early return, so a frame that cannot be recorded leaves no views of the
    // previous one behind.
    recordedViews.clear();
    if (cb == VK_NULL_HANDLE || owner == nullptr || owner->functions == nullptr)
        return;
    VulkanContext& context = *owner;
    // Resetting a pool resets all command buffers allocated from it, so the GPU must have finished
    // with this one of the three before the call.
    context.functions->vkResetCommandPool(context.device, commandPools.pools[commandPools.index % 3], 0);
    VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                   VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
    context.functions->vkBeginCommandBuffer(cb, &begin);

    // Selection, entry by entry under the list's removal mutex.
    SceneViewList* list = renderViews != nullptr ? renderViews->sceneViews : nullptr;
    // Shared pointers keep the chosen entries alive after the list's mutex is released, even if
    // they are removed from the list meanwhile.
    std::vector<std::shared_ptr<SceneViewEntry>> selected;
    const double now = rendererSeconds();
    const bool onDemand = rendererSettings().hasFeature(RendererFeature::RenderOnDemand);
    // The index is checked against the size again under the mutex on each round, because the list
    // can change while the body runs without it.
    for (std::size_t i = 0; list != nullptr; ++i) {
        std::shared_ptr<SceneViewEntry> entry;
        {
            std::lock_guard guard(list->removalMutex);
            if (i >= list->entries.size())
                break;
            entry = list->entries[i];
        }
        if (!entry)
            continue;
        const std::shared_ptr<RenderView> view = entry->view.lock();
        const std::shared_ptr<Structure> structure = entry->structure.lock();
        // Hidden views are never recorded, not even on request: the request stays until the
        // view is shown, so that one frame never draws every open structure.
        if (!view || !structure || !entry->shown)
            continue;
        // The extent packs the width in the low 32 bits and the height in the high 32.
        // 0x0000043800000780 is 1920 by 1080.
        const std::uint32_t width = static_cast<std::uint32_t>(view->extent & 0xFFFFFFFFu);
        const std::uint32_t height = static_cast<std::uint32_t>(view->extent >> 32);
        if (width == 0 || height == 0)
            continue;
        const auto camera = static_cast<entt::entity>(entry->camera);
        // Lets a view catch up on a preview it still owes. Drawn with a preview at 10.0 s, it has
        // redrawUntil 11.0. A further draw at 10.4 s leaves the preview out and sets refreshDue,
        // so the view is selected once more after 11.0 s and then rests.
        const bool refresh = now > view->redrawUntil && (view->refreshDue || view->redrawUntil <= 0.0);
        bool draw = refresh || entry->redrawRequested != 0 || cameraHasUpdateRequest(*structure, camera);
        // The structure is locked for a closer look only if nothing has called for a draw yet. The
        // values are copied out so that the viewportWindowActive callback runs without the lock.
        if (!draw) {
            entt::entity hovered = entt::null, inspected = entt::null;
            std::uint8_t redraw = 0;
            {
                std::shared_lock hold(structure->lock);
                const Scene::SceneContext& scene = getSceneContext(*structure);
                hovered = scene.hoveredEntity;
                inspected = scene.currentEntity;
                redraw = scene.redrawRequested;
            }
            draw = redraw != 0;
            // In the active viewport window a change of the hovered or current entity since the
            // last draw is enough. With rendering on demand switched off, such a view is drawn
            // every frame.
            if (!draw && list->viewportWindowActive && list->viewportWindowActive(*entry))
                draw = static_cast<std::uint32_t>(hovered) != view->drawnHovered
                    || static_cast<std::uint32_t>(inspected) != view->drawnInspected || !onDemand;
        }
        if (draw)
            selected.push_back(entry);
    }
    // One frame's budget of views; those left out keep their requests and come next, in turn.
    if (list != nullptr) {
        const std::size_t budget = viewsPerFrame(lastViewFrameSeconds, lastViewFrameViews);
        const bool over = selected.size() > budget;
        if (over) {
            std::vector<std::shared_ptr<SceneViewEntry>> taken;
            taken.reserve(budget);
            // Takes views in a ring. With 5 selected, a budget of 2 and nextViewInTurn at 4, views
            // 4 and 0 are taken and the counter becomes 6, so the next frame starts at 6 % 5 = 1.
            // The modulo is applied on use because the number of selected views can differ from
            // frame to frame.
            const std::size_t first = nextViewInTurn % selected.size();
            for (std::size_t k = 0; k < budget; ++k)
                taken.push_back(selected[(first + k) % selected.size()]);
            nextViewInTurn = first + budget;
            selected = std::move(taken);
        }
        // Relaxed order is enough for a bare flag. A reader must not conclude from it that other
        // data of this frame is visible.
        list->viewsWaiting.store(over, std::memory_order_relaxed);
    }
    recordedThisFrame = !selected.empty();
    // Runs once, ahead of the passes of all views, and is left out when there is nothing to draw.
    if (!selected.empty())
        updateHighlightUniforms(*this, cb);

    for (const auto& entry : selected) {
        // Selection kept only the entry alive, so the view or the structure may have gone since.
        // These pointers hold both for the rest of the round.
        const std::shared_ptr<RenderView> view = entry->view.lock();
        const std::shared_ptr<Structure> structure = entry->structure.lock();
        if (!view || !structure)
            continue;
        // Working on a copy keeps the structure unlocked while commands are recorded, and gives
        // the preview and the full view the same scene state.
        Scene::SceneContext scene;
        {
            std::shared_lock hold(structure->lock);
            scene = getSceneContext(*structure);
        }
        // Must come before prepareView, which compares redrawUntil with the clock: an explicit
        // request thereby renews the preview as well, even within its one-second pause.
        if (scene.redrawRequested != 0)
            view->redrawUntil = 0.0;
        const auto camera = static_cast<entt::entity>(entry->camera);
        if (!isCameraOf(*structure, camera))
            continue;
        const std::uint32_t width = static_cast<std::uint32_t>(view->extent & 0xFFFFFFFFu);
        const std::uint32_t height = static_cast<std::uint32_t>(view->extent >> 32);
        Scene::CameraData cameraCopy;
        // Writes the viewport size back to the structure's camera and copies the record under the
        // same mutex, so the copy already carries the new size.
        withCamera(*structure, camera, [&](Scene::CameraData& data) {
            data.viewportWidth = width;
            data.viewportHeight = height;
            cameraCopy = data;
        });
        const RenderTarget* output = attachmentTarget(AttachmentKind::Output);
        view->outputExtent[0] = output != nullptr ? output->imageInfo.extent.width : 0;
        view->outputExtent[1] = output != nullptr ? output->imageInfo.extent.height : 0;
        ViewPassInfo info = prepareView(*this, *view, scene, cameraCopy, false);
        // Leaves before the requests are cleared, so the view is still asked for once its picking
        // buffer exists.
        if (info.pickingBuffer == VK_NULL_HANDLE)
            continue;
        // The preview reuses the scene and camera copies with its own viewport size, no outline
        // and no picking. Its record draws into the preview image and has no preview of its own.
        if (info.needsRefresh) {
            float size[2];
            previewSize(cameraCopy.fixedAspect, cameraCopy.aspect, size);
            view->previewSize[0] = size[0];
            view->previewSize[1] = size[1];
            const auto pw = static_cast<std::uint32_t>(size[0]);
            const auto ph = static_cast<std::uint32_t>(size[1]);
            Scene::CameraData previewCamera = cameraCopy;
            previewCamera.outlineWidth = 0;
            previewCamera.viewportWidth = pw;
            previewCamera.viewportHeight = ph;
            ViewPassInfo preview = prepareView(*this, *view, scene, previewCamera, false);
            preview.outputImage = info.previewImage;
            preview.outputView = info.previewView;
            preview.previewImage = VK_NULL_HANDLE;
            preview.previewView = VK_NULL_HANDLE;
            preview.needsRefresh = false;
            preview.noPicking = true;
            // The preview's size relative to the view: 256 by 128 for a view of 1024 by 512 gives
            // 0.25 in both directions. The extent was read again after selection and may have
            // become 0, hence the lower bound of 1 for the divisor.
            preview.renderScale[0] = static_cast<float>(pw) / static_cast<float>(std::max(1u, width));
            preview.renderScale[1] = static_cast<float>(ph) / static_cast<float>(std::max(1u, height));
            view->drawExtent[0] = pw;
            view->drawExtent[1] = ph;
            // On screen, the passes are recorded only if targetCovers accepts the size. A preview
            // enters the view in recordedViews but does not raise its count, which stands for full
            // draws.
            if (targetCovers(context, pw, ph) || renderMode == RenderMode::Export) {
                recordViewPasses(*this, cb, preview);
                addOnce(recordedViews, view->id);
            }
            // Spaces previews at least one second apart unless something resets the time to 0. It
            // is counted from the start of selection, not from this moment.
            view->redrawUntil = now + 1.0;
        }
        // New frame data force their own draw when they are uploaded (redrawUntil 0), so only a
        // preview left out is still owed.
        view->refreshDue = !info.needsRefresh;
        // The preview left its own size in drawExtent, so the full size must be set before the
        // passes of the full view.
        view->drawExtent[0] = width;
        view->drawExtent[1] = height;
        if (targetCovers(context, info.width, info.height) || renderMode == RenderMode::Export) {
            recordViewPasses(*this, cb, info);
            countRecording(view->id);
            // Taken from the scene copy that was drawn, not from the live scene. If the pointer
            // moves to another entity during recording, the next selection still sees a
            // difference.
            view->drawnHovered = static_cast<std::uint32_t>(scene.hoveredEntity);
            view->drawnInspected = static_cast<std::uint32_t>(scene.currentEntity);
        }
        entry->redrawRequested = 0;
        {
            // Removing a component changes the registry, so the lock must be exclusive here. It
            // was free during recording and the camera may have been destroyed, which is why the
            // entity is checked again.
            std::unique_lock hold(structure->lock);
            getSceneContext(*structure).redrawRequested = 0;
            if (structure->registry.valid(camera))
                structure->registry.remove<Scene::UpdateRequestComponent>(camera);
        }
    }
    // Also reached when no view was selected, so the command buffer is then empty but complete and
    // can be submitted.
    context.functions->vkEndCommandBuffer(cb);
}

} // namespace Tolmerand::Vulkan
