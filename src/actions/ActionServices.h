// What the listeners need of the scene views, the viewport windows, the window list, the progress
// popups and the message boxes, reached only through their ActionContext so that the layers above
// serve it in their own terms (ui/mainframe/MainWindowServices, app/services/RendererActionServices).
// Layering: actions/ may use documents/ and what those use (src/Layers.txt).
#pragma once

#include <cstdint>   // task ids, window kinds
#include <memory>    // std::weak_ptr
#include <span>      // task id sets
#include <string>    // texts

struct Document;
class Structure;

// The window kinds the listeners create or count, by the window list's kind numbers.
enum class WindowKind : std::uint8_t {
    None = 0,
    About = 1,
    ImportingPopup = 5,
    LoadingPopup = 6,
    CalculatingPopup = 101,
    ExitConfirmation = 29,
    PasteObjectsDialog = 45,
    ResetStructure = 51,
    SaveFileConfirmation = 52,
    Settings = 54,
};

// A window handed to the window list (it joins at the end of the frame).
struct WindowRequest {
    WindowKind kind = WindowKind::None;
    std::int32_t drawOrder = 100;
    std::weak_ptr<Structure> structure;
    std::weak_ptr<Document> document;
    // Find-or-create: when the list already holds a window of this kind, that window gets its
    // open request (it comes to the front) and no second one is made.
    bool reuseExisting = false;
    bool openRequested = false;      // set on the listed window a later request brought forward
};

// Files above this size (1 GiB) are loaded only when the user says so.
inline constexpr std::int64_t kLargeImportFileBytes = 1073741824;


class ActionServices {
public:
    virtual ~ActionServices() = default;

    // Scene renderer. Restarting a task: idle, done or failed tasks are queued with the graph's
    // current input; queued or running ones are left alone; unknown ids are ignored.
    // Restarts the ids in order on the structure's render view; nothing without a view.
    virtual void restartFrameTasks(const std::weak_ptr<Structure>& structure, std::span<const std::uint16_t> ids) = 0;
    // The same on every render view; the list's mutex is not held while tasks start.
    virtual void restartAllFrameTasks(std::span<const std::uint16_t> ids) = 0;
    // Creates the structure's render view and scene viewport window (once per structure).
    virtual void openSceneView(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure) = 0;
    // Frees the view's GPU resources and erases its entry; false when the structure has none.
    virtual bool releaseRenderView(const std::weak_ptr<Structure>& structure) = 0;
    virtual bool hasRenderView(const std::weak_ptr<Structure>& structure) = 0;
    // Sets the refresh flags of labels, reference axes, polyhedron faces and surfaces.
    virtual void refreshViewData(const std::weak_ptr<Structure>& structure) = 0;
    // Sets every render view's time mark to 0.
    virtual void resetTimeMarks() = 0;
    // Points the structure's render view at another camera entity; nothing without a view.
    virtual void pointRenderViewAt(const std::weak_ptr<Structure>& structure, std::uint32_t camera) = 0;

    // Scene viewport window of a structure. Each answers false when the structure has no
    // viewport window (or it is gone).
    // The status message: text, shown flag and expiry in seconds since start.
    virtual bool setViewportMessage(const std::weak_ptr<Structure>& structure, const std::string& text,
                                    double expirySeconds) = 0;
    virtual bool requestViewportOpen(const std::weak_ptr<Structure>& structure) = 0;   // to the front
    virtual bool requestViewportClose(const std::weak_ptr<Structure>& structure) = 0;

    // UI shell: the pending-job count of the progress popup of that kind (importing or
    // loading); nothing when there is no such window.
    virtual void changePendingJobs(WindowKind popupKind, int delta) = 0;
    // Hands the window to the list, or brings the existing one forward (`reuseExisting`).
    virtual void addWindow(WindowRequest request) = 0;

    // Message boxes, posted to the GUI thread and not awaited.
    virtual void postFatalError(const std::string& text) = 0;
    virtual void postWarning(const std::string& text) = 0;
    // The question about files above kLargeImportFileBytes; false only when the file is larger and
    // the user declines. Awaited.
    virtual bool confirmLargeFile(const std::string& path) = 0;
    // Blocks a worker until the renderer can take the views of a file it has read: the files of
    // the command line are read while the renderer is being made. False when the program quits
    // first (the renderer failed, or the user closed it); then the file is dropped unseen.
    virtual bool waitForRenderer() = 0;
};

// Counts one file job of a progress popup for the guard's whole life: +1 when made, −1 when it
// ends on whatever path the job leaves by, so that no early return keeps the modal up for ever.
class PendingJobGuard {
public:
    PendingJobGuard(ActionServices& services, WindowKind popupKind) : services_(services), kind_(popupKind)
    {
        services_.changePendingJobs(kind_, 1);
    }
    ~PendingJobGuard() { services_.changePendingJobs(kind_, -1); }
    PendingJobGuard(const PendingJobGuard&) = delete;
    PendingJobGuard& operator=(const PendingJobGuard&) = delete;

private:
    ActionServices& services_;
    WindowKind kind_;
};
