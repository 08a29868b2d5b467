// A stand-in for the listeners' services in tests, on the CPU only: per structure a record of
// its view and viewport window, windows kept as requests, restarted task ids and popup counts
// kept, so that a test can read what the listeners asked for. Its message boxes go to the log
// and files above 1 GiB are declined.
#pragma once

#include <algorithm>      // std::find_if
#include <cstdint>        // task ids
#include <filesystem>     // file sizes
#include <map>            // popup counts
#include <memory>         // std::weak_ptr
#include <mutex>          // the records' mutex
#include <string>         // messages
#include <system_error>   // std::error_code
#include <vector>         // records

#include "actions/ActionServices.h"  // ActionServices
#include "base/Logging.h"        // logCritical, logWarning

// One structure's render view and scene viewport window.
struct StandInSceneView {
    std::weak_ptr<Structure> structure;
    std::weak_ptr<Document> document;
    std::vector<std::uint16_t> restartedTasks;   // every restart, in order
    bool viewportOpen = true;                    // the viewport window exists
    std::string message;                         // the viewport's status message
    std::uint8_t messageShown = 0;
    double messageExpiry = 0.0;                  // seconds since start
    bool openRequested = false;
    bool closeRequested = false;
    std::uint32_t refreshRequests = 0;           // refreshViewData calls
    double timeMark = 0.0;
    std::uint32_t camera = 0xFFFFFFFFu;         // the camera entity pointed at; none yet
};

class StandInActionServices : public ActionServices {
public:
    void restartFrameTasks(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids) override;
    void restartAllFrameTasks(std::span<const std::uint16_t> ids) override;
    void openSceneView(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure) override;
    bool releaseRenderView(const std::weak_ptr<Structure>& structure) override;
    bool hasRenderView(const std::weak_ptr<Structure>& structure) override;
    void refreshViewData(const std::weak_ptr<Structure>& structure) override;
    void resetTimeMarks() override;
    void pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera) override;
    bool setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                            double expirySeconds) override;
    bool requestViewportOpen(const std::weak_ptr<Structure>& structure) override;
    bool requestViewportClose(const std::weak_ptr<Structure>& structure) override;
    void changePendingJobs(WindowKind popupKind, int delta) override;
    void addWindow(WindowRequest request) override;
    // Logged (critical, warning).
    void postFatalError(const std::string& text) override;
    void postWarning(const std::string& text) override;
    // True for files up to kLargeImportFileBytes (a missing file counts as 0 bytes).
    bool confirmLargeFile(const std::string& path) override;
    // No renderer to wait for.
    bool waitForRenderer() override { return true; }

    // A copy of the structure's record; empty structure pointer when it has none.
    StandInSceneView viewOf(const std::weak_ptr<Structure>& structure);
    std::vector<WindowRequest> windows();
    int pendingJobs(WindowKind popupKind);
    // Forgets every view, window and count.
    void reset();

private:
    StandInSceneView* find(const std::weak_ptr<Structure>& structure);   // mutex held

    std::mutex mutex_;
    std::vector<StandInSceneView> views_;
    std::vector<WindowRequest> windows_;
    std::map<WindowKind, int> pendingJobs_{
        {WindowKind::ImportingPopup, 0}, {WindowKind::LoadingPopup, 0}, {WindowKind::CalculatingPopup, 0}};
};


namespace standin_detail {

inline bool sameStructure(const std::weak_ptr<Structure>& a, const std::weak_ptr<Structure>& b)
{
    // Owner comparison: also right for an expired pointer, which must not match a live one.
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace standin_detail

inline StandInSceneView* StandInActionServices::find(const std::weak_ptr<Structure>& structure)
{
    if (structure.expired())
        return nullptr;
    for (StandInSceneView& view : views_)
        if (standin_detail::sameStructure(view.structure, structure))
            return &view;
    return nullptr;
}

inline void StandInActionServices::restartFrameTasks(const std::weak_ptr<Structure>& structure,
                                              std::span<const std::uint16_t> ids)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        view->restartedTasks.insert(view->restartedTasks.end(), ids.begin(), ids.end());
}

inline void StandInActionServices::restartAllFrameTasks(std::span<const std::uint16_t> ids)
{
    std::lock_guard lock(mutex_);
    for (StandInSceneView& view : views_)
        view.restartedTasks.insert(view.restartedTasks.end(), ids.begin(), ids.end());
}

inline void StandInActionServices::openSceneView(const std::weak_ptr<Document>& document,
                                          const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    if (structure.expired())
        return;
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

inline bool StandInActionServices::releaseRenderView(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    for (auto it = views_.begin(); it != views_.end(); ++it)
        if (standin_detail::sameStructure(it->structure, structure)) {
            views_.erase(it);
            return true;
        }
    return false;
}

inline bool StandInActionServices::hasRenderView(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    return find(structure) != nullptr;
}

inline void StandInActionServices::refreshViewData(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        ++view->refreshRequests;
}

inline void StandInActionServices::resetTimeMarks()
{
    std::lock_guard lock(mutex_);
    for (StandInSceneView& view : views_)
        view.timeMark = 0.0;
}

inline void StandInActionServices::pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        view->camera = camera;
}

inline bool StandInActionServices::setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                                               double expirySeconds)
{
    std::lock_guard lock(mutex_);
    StandInSceneView* view = find(structure);
    if (view == nullptr || !view->viewportOpen)
        return false;
    view->message = text;
    view->messageShown = 1;
    view->messageExpiry = expirySeconds;
    return true;
}

inline bool StandInActionServices::requestViewportOpen(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    StandInSceneView* view = find(structure);
    if (view == nullptr || !view->viewportOpen)
        return false;
    view->openRequested = true;
    return true;
}

inline bool StandInActionServices::requestViewportClose(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    StandInSceneView* view = find(structure);
    if (view == nullptr || !view->viewportOpen)
        return false;
    // The window closes itself at its next draw; the stand-in has no draw.
    view->closeRequested = true;
    view->viewportOpen = false;
    return true;
}

inline void StandInActionServices::changePendingJobs(WindowKind popupKind, int delta)
{
    std::lock_guard lock(mutex_);
    auto it = pendingJobs_.find(popupKind);
    if (it != pendingJobs_.end())
        it->second += delta;
}

inline void StandInActionServices::addWindow(WindowRequest request)
{
    std::lock_guard lock(mutex_);
    if (request.reuseExisting) {
        const auto same = [&](const WindowRequest& listed) { return listed.kind == request.kind; };
        const auto it = std::find_if(windows_.begin(), windows_.end(), same);
        if (it != windows_.end()) {
            it->openRequested = true;
            return;
        }
    }
    windows_.push_back(std::move(request));
}

inline void StandInActionServices::postFatalError(const std::string& text)
{
    logCritical(LogCategory::App, text);
}

inline void StandInActionServices::postWarning(const std::string& text)
{
    logWarning(LogCategory::App, text);
}

inline bool StandInActionServices::confirmLargeFile(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec || size <= static_cast<std::uintmax_t>(kLargeImportFileBytes);
}

inline StandInSceneView StandInActionServices::viewOf(const std::weak_ptr<Structure>& structure)
{
    std::lock_guard lock(mutex_);
    if (StandInSceneView* view = find(structure))
        return *view;
    return {};
}

inline std::vector<WindowRequest> StandInActionServices::windows()
{
    std::lock_guard lock(mutex_);
    return windows_;
}

inline int StandInActionServices::pendingJobs(WindowKind popupKind)
{
    std::lock_guard lock(mutex_);
    auto it = pendingJobs_.find(popupKind);
    return it == pendingJobs_.end() ? 0 : it->second;
}

inline void StandInActionServices::reset()
{
    std::lock_guard lock(mutex_);
    views_.clear();
    windows_.clear();
    for (auto& [kind, count] : pendingJobs_)
        count = 0;
}
