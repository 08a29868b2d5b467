/*
 * Serves listeners' requests about render views by finding a structure's entry in the shared scene
 * view list and acting on the entry or its view; message boxes and the file-size check are passed
 * on to the shell. Lookups go through findAnyEntry, so a view opened in the current frame is found
 * as well as an active one. Entries hold their structure and view weakly, hence each use locks the
 * pointer first and copes with null. Releasing a view takes it out of the entry lists, then the
 * render-view lists, then the renderer's own tables.
 */
#include "app/services/RendererActionServices.h"


#include "app/dialogs/OpenImportFrontEnd.h"  // postFatalErrorBox, postWarningBox, checkImportFileSize
#include "render/RenderView.h"               // RenderView, its task graph and refresh flags
#include "render/RenderViewList.h"           // forEachRenderView
#include "render/SceneRenderer.h"            // SceneRenderer::builtViews, releaseViewStores
#include "render/SceneViewList.h"            // SceneViewList, findRenderView, openSceneView, releaseRenderView
#include "ui/core/ProgressPopup.h"                 // Tolmerand::UI::changePendingJobs
#include "vulkan/VulkanContext.h"            // VulkanContext::device, deviceWaitIdle, rendererCreated

#include <QCoreApplication>  // the GUI thread, which never waits for its own renderer
#include <QThread>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>    // sleep_for, the wait for the renderer

namespace Vk = Tolmerand::Vulkan;

namespace {

// The entry of the structure among the active and the pending entries (a view opened in this
// frame is pending until the frame ends).
std::shared_ptr<Vk::SceneViewEntry> findAnyEntry(Vk::SceneViewList& list, const std::weak_ptr<Structure>& structure)
{
    if (auto entry = Vk::findRenderView(list, structure))
        return entry;
    // An expired structure must stop here: its lock() gives null, which would compare equal to an
    // entry whose own structure has expired and return a stranger's entry.
    const std::shared_ptr<Structure> wanted = structure.lock();
    if (!wanted)
        return {};
    // The function takes pendingMutex itself, so callers must not hold it; releaseRenderView
    // therefore looks the entry up before it locks anything.
    std::lock_guard lock(list.pendingMutex);
    for (const auto& entry : list.pending)
        if (entry && entry->structure.lock() == wanted)
            return entry;
    return {};
}

} // namespace

RendererActionServices::RendererActionServices(Vk::SceneViewList& views, Vk::SceneRenderer* renderer,
                                               const std::atomic<std::int32_t>* quitFlag)
    : views_(views), renderer_(renderer), quitFlag_(quitFlag)
{
}

void RendererActionServices::restartFrameTasks(const std::weak_ptr<Structure>& structure,
                                               std::span<const std::uint16_t> ids)
{
    const auto entry = findAnyEntry(views_, structure);
    if (!entry)
        return;
    if (const std::shared_ptr<Vk::RenderView> view = entry->view.lock())
        for (const std::uint16_t id : ids)
            view->taskGraph.start(id);
}

void RendererActionServices::restartAllFrameTasks(std::span<const std::uint16_t> ids)
{
    // The views are collected first: tasks are started without the list's lock.
    std::vector<std::shared_ptr<Vk::RenderView>> alive;
    {
        // The shared pointers in `alive` keep the views valid after the lock is gone. Pending
        // entries are not walked here, unlike in restartFrameTasks, which reaches them through
        // findAnyEntry.
        std::lock_guard lock(views_.lookupMutex);
        for (const auto& entry : views_.entries)
            if (entry)
                if (auto view = entry->view.lock())
                    alive.push_back(std::move(view));
    }
    for (const auto& view : alive)
        for (const std::uint16_t id : ids)
            view->taskGraph.start(id);
}

void RendererActionServices::openSceneView(const std::weak_ptr<Document>& document,
                                           const std::weak_ptr<Structure>& structure)
{
    if (structure.expired())
        return;
    if (const auto entry = findAnyEntry(views_, structure)) {
        // An existing entry takes over the new document and is redrawn; a second entry would give
        // one structure two views.
        entry->document = document;
        entry->redrawRequested = 1;
        return;
    }
    Vk::openSceneView(views_, document, structure);
}

bool RendererActionServices::releaseRenderView(const std::weak_ptr<Structure>& structure)
{
    const auto entry = findAnyEntry(views_, structure);
    if (!entry)
        return false;
    // Held to the end of the function, because the view's id is still needed after the lists have
    // dropped their references.
    const std::shared_ptr<Vk::RenderView> view = entry->view.lock();
    // Taking both mutexes in one scoped_lock avoids a deadlock with a thread that locks them in
    // the other order.
    std::scoped_lock lock(views_.removalMutex, views_.lookupMutex);
    // A frame in flight may still read the view's buffers.
    if (view && views_.owner != nullptr && views_.owner->device != VK_NULL_HANDLE)
        Vk::deviceWaitIdle(*views_.owner);
    Vk::releaseRenderView(views_, *entry);
    // `entry` is a copy of the shared pointer, so erasing it from the list neither destroys the
    // object nor changes the value the pending list is searched for.
    std::erase(views_.entries, entry);
    {
        std::lock_guard pending(views_.pendingMutex);
        std::erase(views_.pending, entry);
    }
    // The view leaves the render-view list, so nothing updates or records it any more.
    if (view && views_.owner != nullptr) {
        Vk::RenderViewList& list = *views_.renderViews;
        {
            std::lock_guard viewsLock(list.viewsMutex);
            std::erase(list.views, view);
        }
        {
            std::lock_guard pendingViews(list.pendingMutex);
            std::erase(list.pending, view);
        }
        // Both tables are keyed by the view's id, and they are cleared after the view has left the
        // lists.
        if (renderer_ != nullptr) {
            renderer_->builtViews.erase(view->id);
            renderer_->releaseViewStores(view->id);
        }
    }
    return true;
}

bool RendererActionServices::hasRenderView(const std::weak_ptr<Structure>& structure)
{
    return findAnyEntry(views_, structure) != nullptr;
}

void RendererActionServices::refreshViewData(const std::weak_ptr<Structure>& structure)
{
    const auto entry = findAnyEntry(views_, structure);
    if (!entry)
        return;
    if (const std::shared_ptr<Vk::RenderView> view = entry->view.lock()) {
        view->labelsDirty = 1;
        view->axesDirty = 1;
        view->polyhedraDirty = 1;
        view->surfacesDirty = 1;
    }
    // Set even when the view is gone, since the flag belongs to the entry.
    entry->redrawRequested = 1;
}

void RendererActionServices::resetTimeMarks()
{
    if (views_.owner != nullptr)
        Vk::forEachRenderView(*views_.renderViews, [](Vk::RenderView& view) { view.redrawUntil = 0.0; });
}

void RendererActionServices::pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera)
{
    if (const auto entry = findAnyEntry(views_, structure)) {
        entry->camera = static_cast<std::int32_t>(camera);   // read by the frame on this thread
        entry->redrawRequested = 1;
    }
}

bool RendererActionServices::setViewportMessage(const std::weak_ptr<Structure>&, const std::string&, double)
{
    return false;
}

bool RendererActionServices::requestViewportOpen(const std::weak_ptr<Structure>&)
{
    return false;
}

bool RendererActionServices::requestViewportClose(const std::weak_ptr<Structure>&)
{
    return false;
}

void RendererActionServices::changePendingJobs(WindowKind popupKind, int delta)
{
    if (popupWindows != nullptr)
        Tolmerand::UI::changePendingJobs(*popupWindows, static_cast<std::uint32_t>(popupKind), delta);
}

void RendererActionServices::addWindow(WindowRequest)
{
}

// The question is never posted once quitting has begun, so a worker cannot hold up shutdown.
void RendererActionServices::postFatalError(const std::string& text)
{
    postFatalErrorBox(text);
}

void RendererActionServices::postWarning(const std::string& text)
{
    postWarningBox(text);
}

bool RendererActionServices::confirmLargeFile(const std::string& path)
{
    return checkImportFileSize(path, quitFlag_);
}

bool RendererActionServices::waitForRenderer()
{
    const auto quitting = [this] { return quitFlag_ != nullptr && quitFlag_->load() != 0; };
    // Without an owner there is no renderer to wait for, so the answer depends on the quit flag
    // alone.
    if (views_.owner == nullptr)
        return !quitting();
    const QCoreApplication* application = QCoreApplication::instance();
    // Without a Qt application this is false, and the caller polls like a worker thread.
    const bool guiThread = application != nullptr && QThread::currentThread() == application->thread();
    for (;;) {
        // Quitting is tested before the renderer's state, so a pass that is ending answers false
        // even if the renderer is ready.
        if (quitting())
            return false;
        if (Vk::rendererCreated(*views_.owner))
            return true;
        // Sleeping here would block the very thread that has to create the renderer.
        if (guiThread)
            return false;
        // There is no time limit: a worker leaves the loop when the renderer exists or the quit
        // flag is set, which it notices after about one 5 ms sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
