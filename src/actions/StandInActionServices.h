// FIXME-MAINFRAME: on the CPU only, the viewport windows, window list and progress popups that no
// window serves yet: per structure a record of its view, windows kept as requests, restarted task
// ids kept. Without a GUI its message boxes go to the log and files above 1 GiB are declined.
#pragma once

#include <cstdint>            // task ids
#include <map>                // popup counts
#include <memory>             // std::weak_ptr
#include <mutex>              // the records' mutex
#include <string>             // messages
#include <vector>             // records

#include "actions/ActionServices.h"  // ActionServices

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
    std::map<WindowKind, int> pendingJobs_{{WindowKind::ImportingPopup, 0}, {WindowKind::LoadingPopup, 0}};
};

