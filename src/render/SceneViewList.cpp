// The scene-view list: entries, lookups, opening and releasing views.
#include "render/SceneViewList.h"

#include "render/RenderViewList.h"  // createRenderView
#include "scene/Components.h"         // Scene::UpdateRequestComponent
#include "scene/camera/CameraEntity.h" // getActiveCamera
#include "scene/Structure.h"        // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext

#include <algorithm>  // std::max
#include <cmath>      // std::floor
#include <limits>     // no budget

namespace Tolmerand::Vulkan {

SceneViewList::SceneViewList(RenderViewList* views)
    : owner(views != nullptr ? views->context : nullptr), renderViews(views)
{
    if (renderViews != nullptr)
        renderViews->sceneViews = this;
}

SceneViewList::~SceneViewList()
{
    if (renderViews != nullptr && renderViews->sceneViews == this)
        renderViews->sceneViews = nullptr;
}

std::weak_ptr<SceneViewEntry> addSceneViewEntry(SceneViewList& list, std::unique_ptr<SceneViewEntry> entry)
{
    if (!entry)
        return {};
    std::shared_ptr<SceneViewEntry> shared(std::move(entry));
    std::lock_guard lock(list.pendingMutex);
    list.pending.push_back(shared);
    return shared;
}

std::shared_ptr<SceneViewEntry> findRenderView(SceneViewList& list, const std::weak_ptr<Structure>& structure)
{
    const std::shared_ptr<Structure> wanted = structure.lock();
    if (!wanted)
        return {};
    std::lock_guard lock(list.lookupMutex);
    for (const auto& entry : list.entries)
        if (entry && entry->structure.lock() == wanted)
            return entry;
    return {};
}

std::shared_ptr<SceneViewEntry> findRenderViewEntry(SceneViewList& list, const RenderView* view)
{
    if (view == nullptr)
        return {};
    std::lock_guard lock(list.lookupMutex);
    for (const auto& entry : list.entries)
        if (entry && entry->view.lock().get() == view)
            return entry;
    return {};
}

std::shared_ptr<SceneViewEntry> findRenderViewByViewport(SceneViewList& list, const UI::ImGuiLayerSceneViewport* viewport)
{
    if (viewport == nullptr)
        return {};
    std::lock_guard lock(list.lookupMutex);
    for (const auto& entry : list.entries)
        if (entry && entry->viewport.lock().get() == viewport)
            return entry;
    return {};
}

bool viewportEntryPending(SceneViewList& list, const UI::ImGuiLayerSceneViewport* viewport)
{
    if (viewport == nullptr)
        return false;
    std::lock_guard lock(list.pendingMutex);
    for (const auto& entry : list.pending)
        if (entry && entry->viewport.lock().get() == viewport)
            return true;
    return false;
}

void activatePendingEntries(SceneViewList& list)
{
    std::scoped_lock lock(list.removalMutex, list.lookupMutex);
    std::lock_guard pendingLock(list.pendingMutex);
    for (auto& entry : list.pending)
        list.entries.push_back(std::move(entry));
    list.pending.clear();
}

namespace {

std::int32_t activeCamera(const std::shared_ptr<Structure>& structure)
{
    if (!structure)
        return -1;
    const entt::entity active = getActiveCamera(*structure);
    return active == entt::null ? -1 : static_cast<std::int32_t>(active);
}

} // namespace

void openSceneView(SceneViewList& list, const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure)
{
    if (list.owner == nullptr)
        return;
    const std::weak_ptr<RenderView> view = createRenderView(*list.renderViews);
    if (const std::shared_ptr<RenderView> alive = view.lock()) {
        alive->taskGraph.setInput(structure);
        alive->surfacesDirty = 1;
    }
    auto made = std::make_unique<SceneViewEntry>();
    made->view = view;
    made->document = document;
    made->structure = structure;
    made->camera = activeCamera(structure.lock());
    // A view without a window on screen is hidden and never recorded: with many structures open
    // their views would otherwise all be drawn in one frame. The window writes the flag every
    // frame it draws, so a new window's view waits for its first draw (a docked tab behind
    // another, or another document's window, never shows it).
    made->shown = 0;
    // The entry names its window before anyone sees it, and the window is queued last: the view
    // is opened on the worker that loaded the file while the GUI thread runs frames, and a window
    // drawn before its entry exists would close itself for good.
    std::shared_ptr<UI::ImGuiLayerSceneViewport> window;
    if (list.createViewport)
        window = list.createViewport(*made);
    if (window) {
        made->viewport = window;
        made->viewportNumber = list.viewportCounter.fetch_add(1);
    }
    const std::shared_ptr<SceneViewEntry> entry = addSceneViewEntry(list, std::move(made)).lock();
    if (entry && window && list.queueViewport)
        list.queueViewport(window);
}

void releaseRenderView(SceneViewList& list, SceneViewEntry& entry)
{
    if (const std::shared_ptr<RenderView> view = entry.view.lock())
        view->releaseResources();
    if (const auto window = entry.viewport.lock())
        if (list.closeViewport)
            list.closeViewport(*window);
}

bool shownViewWantsDrawing(SceneViewList& list)
{
    if (list.viewsWaiting.load(std::memory_order_relaxed))
        return true;
    {
        std::lock_guard lock(list.pendingMutex);
        if (!list.pending.empty())
            return true;
    }
    for (std::size_t i = 0;; ++i) {
        std::shared_ptr<SceneViewEntry> entry;
        {
            std::lock_guard guard(list.removalMutex);
            if (i >= list.entries.size())
                return false;
            entry = list.entries[i];
        }
        if (!entry || !entry->shown)
            continue;
        const std::shared_ptr<Structure> structure = entry->structure.lock();
        if (!structure)
            continue;
        const auto camera = static_cast<entt::entity>(entry->camera);
        const bool validCamera = camera != entt::null && structure->isValidEntity(camera);
        std::shared_lock hold(structure->lock);
        if (getSceneContext(*structure).redrawRequested != 0)
            return true;
        if (validCamera && structure->registry.all_of<Scene::UpdateRequestComponent>(camera))
            return true;
    }
}

std::size_t viewsPerFrame(double lastFrameSeconds, std::size_t lastFrameViews)
{
    if (lastFrameViews == 0 || !(lastFrameSeconds > 0.0))
        return std::numeric_limits<std::size_t>::max();
    const double perView = lastFrameSeconds / static_cast<double>(lastFrameViews);
    const double fit = std::floor(kViewFrameBudget / perView);
    if (!(fit < 1e9))
        return std::numeric_limits<std::size_t>::max();
    return std::max<std::size_t>(1, static_cast<std::size_t>(fit));
}

} // namespace Tolmerand::Vulkan
