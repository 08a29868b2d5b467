// The render-view list: creation, activation and the per-frame update of the views.
#include "render/RenderViewList.h"

#include <new>  // std::nothrow

#include "render/SceneViewList.h"  // shownViewWantsDrawing

#include "vulkan/VulkanContext.h"  // VulkanContext::ui, the UI textures
#include "vulkan/VulkanLog.h"      // logCategoryVulkan

namespace Tolmerand::Vulkan {

// Takes the next id and queues the view. The list in pending holds the lasting strong reference,
// so the weak pointer returned here stays valid after the local one goes.
std::weak_ptr<RenderView> createRenderView(RenderViewList& list)
{
    const std::int32_t id = ++list.viewCounter;
    // A failed allocation gives a null view instead of an exception. The caller gets an empty weak
    // pointer, and the id is used up all the same.
    std::shared_ptr<RenderView> view(new (std::nothrow) RenderView(list.context, id));
    if (!view)
        return {};
    view->list = &list;
    std::lock_guard lock(list.pendingMutex);
    list.pending.push_back(view);
    return view;
}

// The lock is not recursive, so fn must not call anything that takes viewsLock as writer, such as
// updateRenderViews, or the thread deadlocks.
void forEachRenderView(RenderViewList& list, const std::function<void(RenderView&)>& fn)
{
    std::shared_lock lock(list.viewsLock);
    for (const auto& view : list.views)
        fn(*view);
}

void updateRenderViews(RenderViewList& list)
{
    std::lock_guard outer(list.pendingMutex);
    std::unique_lock writer(list.viewsLock);
    std::size_t count = 0;
    {
        std::lock_guard inner(list.pendingMutex);
        count = list.pending.size();
    }
    if (count == 0)
        return;

    std::vector<std::weak_ptr<Structure>> announced;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<RenderView> view;
        {
            std::lock_guard inner(list.pendingMutex);
            view = list.pending[i];
        }
        if (!view)
            continue;
        if (view->create()) {
            {
                // Noted here and announced only after the views have moved to the active list,
                // because the search for the structure's view below walks that list.
                std::lock_guard inputLock(view->taskGraph.inputMutex);
                if (!view->taskGraph.input.expired())
                    announced.push_back(view->taskGraph.input);
            }
            view->syncBuffers();
            view->taskGraph.waitAll();
        } else {
            qCWarning(logCategoryVulkan(), "failed to create viewport");
        }
    }
    {
        // Moves every pending view across, also one whose create failed and was only logged, so a
        // failed view is not tried again from pending.
        std::lock_guard inner(list.pendingMutex);
        for (auto& view : list.pending)
            list.views.push_back(std::move(view));
        list.pending.clear();
    }
    for (const auto& view : list.views)
        view->resizeTargets();

    for (const auto& structure : announced) {
        if (list.postStructureUpdate) {
            list.postStructureUpdate(structure);
            continue;
        }
        const std::shared_ptr<Structure> alive = structure.lock();
        for (const auto& view : list.views) {
            std::weak_ptr<Structure> input;
            {
                std::lock_guard inputLock(view->taskGraph.inputMutex);
                input = view->taskGraph.input;
            }
            // The check on alive matters: an expired structure and a view without one both lock to
            // null and would otherwise compare equal.
            if (alive && input.lock() == alive) {
                for (const BufferSlotId id : kStructureRenderDataNodes)
                    view->taskGraph.start(id);
                break; // the first view of the structure, as the dispatcher's listener finds it
            }
        }
    }

    if (list.context != nullptr && list.context->ui != nullptr) {
        FrameUi& ui = *list.context->ui;
        // Taken before viewsMutex, as in reregisterUiTextures. Taking the two in the opposite
        // order on another thread could deadlock.
        std::lock_guard textures(ui.textureLock());
        // The size is read again under viewsMutex in each round, since a removal may shorten the
        // list in between. The shared pointer copied there keeps the view alive while its textures
        // are added.
        for (std::size_t i = 0;; ++i) {
            std::shared_ptr<RenderView> view;
            {
                std::lock_guard lock(list.viewsMutex);
                if (i >= list.views.size())
                    break;
                view = list.views[i];
            }
            if (!view)
                continue;
            for (int index = 0; index < 2; ++index) {
                UiTextureHandle& texture = index == 0 ? view->viewTexture : view->previewTexture;
                const VkImageView image = view->outputImage(index);
                // Only a missing texture is added, so a view registered in an earlier frame keeps
                // its handle.
                if (texture == 0 && image != VK_NULL_HANDLE)
                    texture = ui.addTexture(image);
            }
        }
    }
}

void reregisterUiTextures(RenderViewList& list)
{
    if (list.context == nullptr || list.context->ui == nullptr)
        return;
    std::lock_guard textures(list.context->ui->textureLock());
    // Release comes first because registerUiTextures overwrites the handles without freeing them.
    // The texture lock spans both calls, so another holder of it does not meet the zeroed handles
    // in between.
    list.releaseUiTextures();
    list.registerUiTextures();
}

void RenderViewList::update() { updateRenderViews(*this); }

bool RenderViewList::workPending()
{
    {
        std::lock_guard lock(pendingMutex);
        if (!pending.empty())
            return true;
    }
    return TaskGraph::pendingWork() > 0 || (sceneViews != nullptr && shownViewWantsDrawing(*sceneViews));
}

void RenderViewList::redrawAll()
{
    forEachRenderView(*this, [](RenderView& view) { view.redrawUntil = 0.0; });
}

void RenderViewList::resizeTargets()
{
    forEachRenderView(*this, [](RenderView& view) { view.resizeTargets(); });
}

bool RenderViewList::createGpuObjects()
{
    bool created = true;
    std::lock_guard lock(viewsMutex);
    // create() stands left of the && so that it runs for every view, even after one has failed;
    // the result is true only if all succeeded.
    for (const auto& view : views)
        created = view->create() && created;
    return created;
}

void RenderViewList::release()
{
    std::lock_guard lock(viewsMutex);
    for (const auto& view : views)
        view->releaseResources();
}

void RenderViewList::releaseUiTextures()
{
    FrameUi* ui = context != nullptr ? context->ui : nullptr;
    std::lock_guard lock(viewsMutex);
    // Handles become 0 even without a user interface to remove them from, and 0 is what makes
    // updateRenderViews add a texture again.
    for (const auto& view : views)
        for (UiTextureHandle* texture : {&view->viewTexture, &view->previewTexture}) {
            if (*texture != 0 && ui != nullptr)
                ui->removeTexture(*texture);
            *texture = 0;
        }
}

void RenderViewList::registerUiTextures()
{
    FrameUi* ui = context != nullptr ? context->ui : nullptr;
    if (ui == nullptr)
        return;
    std::lock_guard lock(viewsMutex);
    for (const auto& view : views) {
        view->viewTexture = ui->addTexture(view->outputImage(0));
        view->previewTexture = ui->addTexture(view->outputImage(1));
    }
}

} // namespace Tolmerand::Vulkan
