/*
 * Keeps a record per structure view, a window list and popup counts in plain containers, and one
 * mutex guards them all. Each public method that touches this state holds the mutex for its whole
 * run. Most look their record up through find, which returns a pointer into the vector, so that
 * pointer must not outlive the lock or a change of the vector. Records are made in openSceneView
 * alone; for a structure without one, the other calls do nothing or report the miss. The message
 * and file size methods use none of this state and take no lock.
 */
#include "actions/StandInActionServices.h"

#include "app/base/Logging.h"  // logCritical, logWarning

#include <algorithm>      // std::find_if
#include <filesystem>     // file sizes
#include <system_error>   // std::error_code

namespace {

bool sameStructure(const std::weak_ptr<Structure>& a, const std::weak_ptr<Structure>& b)
{
    // Owner comparison: also right for an expired pointer, which must not match a live one.
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

StandInSceneView* StandInActionServices::find(const std::weak_ptr<Structure>& structure)
{
    // An expired pointer finds nothing even while its record is still listed. releaseRenderView
    // compares owners itself for that reason and can still remove the record of a structure that
    // is gone.
    if (structure.expired())
        return nullptr;
    for (StandInSceneView& view : views_)
        if (sameStructure(view.structure, structure))
            return &view;
    return nullptr;
}

void StandInActionServices::restartFrameTasks(const std::weak_ptr<Structure>& structure,
                                              std::span<const std::uint16_t> ids)
{
    std::lock_guard lock(mutex_);
    // Ids are appended without merging duplicates: restarting 16 and 17 twice leaves four entries.
    if (StandInSceneView* view = find(structure))
        view->restartedTasks.insert(view->restartedTasks.end(), ids.begin(), ids.end());
}

void StandInActionServices::restartAllFrameTasks(std::span<const std::uint16_t> ids)
{
    std::lock_guard lock(mutex_);
    for (StandInSceneView& view : views_)
        view.restartedTasks.insert(view.restartedTasks.end(), ids.begin(), ids.end());
}

void StandInActionServices::openSceneView(const std::weak_ptr<Document>& document,
                                          const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    if (structure.expired())
        return;
    // A known structure has its record reopened, not doubled, so its message, counters and
    // restarted ids survive. This keeps one record per structure, which find relies on when it
    // returns the first match.
    if (StandInSceneView* view = find(structure)) {
        view->viewportOpen = true;   // the viewport joins the window list unless it is there
        view->document = document;
        return;
    }
    StandInSceneView view;
    view.structure = structure;
    view.document = document;
    views_.push_back(std::move(view));
}

bool StandInActionServices::releaseRenderView(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    // Erasing invalidates the iterator, so the loop has to end right after it; with one record per
    // structure there is nothing further to look for.
    for (auto it = views_.begin(); it != views_.end(); ++it)
        if (sameStructure(it->structure, structure)) {
            views_.erase(it);
            return true;
        }
    return false;
}

bool StandInActionServices::hasRenderView(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    return find(structure) != nullptr;
}

void StandInActionServices::refreshViewData(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        ++view->refreshRequests;
}

void StandInActionServices::resetTimeMarks()
{
    std::lock_guard lock(mutex_);
    for (StandInSceneView& view : views_)
        view.timeMark = 0.0;
}

void StandInActionServices::pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        view->camera = camera;
}

bool StandInActionServices::setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                                               double expirySeconds)
{
    std::lock_guard lock(mutex_);
    StandInSceneView* view = find(structure);
    // A record alone is not enough here: after requestViewportClose the record remains but its
    // viewport is shut, and the message is refused.
    if (view == nullptr || !view->viewportOpen)
        return false;
    view->message = text;
    view->messageShown = 1;
    view->messageExpiry = expirySeconds;
    return true;
}

bool StandInActionServices::requestViewportOpen(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    StandInSceneView* view = find(structure);
    if (view == nullptr || !view->viewportOpen)
        return false;
    view->openRequested = true;
    return true;
}

bool StandInActionServices::requestViewportClose(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    StandInSceneView* view = find(structure);
    if (view == nullptr || !view->viewportOpen)
        return false;
    // The window closes itself at its next draw; the stand-in has no draw.
    view->closeRequested = true;
    // Only the flag falls. The record stays listed, so hasRenderView still answers true and
    // openSceneView can raise the flag again.
    view->viewportOpen = false;
    return true;
}

void StandInActionServices::changePendingJobs(WindowKind popupKind, int delta)
{
    std::lock_guard lock(mutex_);
    auto it = pendingJobs_.find(popupKind);
    // Only kinds already in the map are counted, which are the two it is built with; a change for
    // another kind is dropped.
    if (it != pendingJobs_.end())
        it->second += delta;
}

void StandInActionServices::addWindow(WindowRequest request)
{
    std::lock_guard lock(mutex_);
    if (request.reuseExisting) {
        // The kind alone decides a match. When one is found, the rest of the new request is
        // discarded and the listed window is just asked to open.
        const auto same = [&](const WindowRequest& listed) { return listed.kind == request.kind; };
        const auto it = std::find_if(windows_.begin(), windows_.end(), same);
        if (it != windows_.end()) {
            it->openRequested = true;
            return;
        }
    }
    windows_.push_back(std::move(request));
}

void StandInActionServices::postFatalError(const std::string& text)
{
    logCritical(LogCategory::App, text);
}

void StandInActionServices::postWarning(const std::string& text)
{
    logWarning(LogCategory::App, text);
}

bool StandInActionServices::confirmLargeFile(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // On failure file_size returns the largest possible value, so ec is tested first; without
    // that, a missing file would be declined as too large. The limit itself is still accepted.
    return ec || size <= static_cast<std::uintmax_t>(kLargeImportFileBytes);
}

StandInSceneView StandInActionServices::viewOf(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        return *view;
    // This blank record has viewportOpen set by its default, so callers must recognise a miss by
    // the empty structure pointer and not by that flag.
    return {};
}

std::vector<WindowRequest> StandInActionServices::windows()
{
    std::lock_guard lock(mutex_);
    return windows_;
}

int StandInActionServices::pendingJobs(WindowKind popupKind)
{
    std::lock_guard lock(mutex_);
    auto it = pendingJobs_.find(popupKind);
    return it == pendingJobs_.end() ? 0 : it->second;
}

void StandInActionServices::reset()
{
    std::lock_guard lock(mutex_);
    views_.clear();
    windows_.clear();
    // The counts are zeroed but their keys stay: changePendingJobs ignores a kind without a key,
    // so clearing the map would end the counting for good.
    for (auto& [kind, count] : pendingJobs_)
        count = 0;
}
