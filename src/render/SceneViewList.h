// The opened structures' scene views: one SceneViewEntry per opened structure links the
// structure, its document, its RenderView and its scene viewport window. The Application holds
// the list; code that needs the view of a structure or of the viewport under the mouse finds it
// here.
#pragma once

#include <atomic>      // viewsWaiting
#include <cstddef>     // std::size_t
#include <cstdint>     // int32_t, uint8_t
#include <functional>  // std::function
#include <memory>      // std::shared_ptr, std::weak_ptr
#include <mutex>       // std::recursive_mutex
#include <vector>      // entries

class Structure;
struct Document;

namespace Tolmerand::UI { class ImGuiLayerSceneViewport; }

namespace Tolmerand::Vulkan {

struct VulkanContext;
struct RenderViewList;
class RenderView;

struct SceneViewEntry {
    std::weak_ptr<RenderView> view;
    std::weak_ptr<UI::ImGuiLayerSceneViewport> viewport;
    std::weak_ptr<Document> document;
    std::weak_ptr<Structure> structure;
    std::int32_t camera = -1;       // active camera when the view was opened
    std::int32_t viewportNumber = 0;
    std::uint8_t shown = 1;         // written by the viewport window; 0 while there is none
    std::uint8_t hovered = 0;
    std::uint8_t redrawRequested = 1;
};

class SceneViewList {
public:
    // Makes itself known to the render-view list, whose views look their entries up; `owner`
    // becomes the list's context (null: no views are opened).
    explicit SceneViewList(RenderViewList* views);
    ~SceneViewList();
    SceneViewList(const SceneViewList&) = delete;
    SceneViewList& operator=(const SceneViewList&) = delete;

    VulkanContext* owner;
    RenderViewList* renderViews; // where the views of the entries are made
    std::vector<std::shared_ptr<SceneViewEntry>> entries;
    std::recursive_mutex removalMutex;
    std::recursive_mutex pendingMutex;
    // Views that asked to be drawn but that the last frame's budget left for the next frames.
    std::atomic<bool> viewsWaiting{false};
    std::vector<std::shared_ptr<SceneViewEntry>> pending;
    std::recursive_mutex lookupMutex;
    UI::ImGuiLayerSceneViewport* activeViewport = nullptr;
    UI::ImGuiLayerSceneViewport* hoveredViewport = nullptr;
    std::atomic<std::int32_t> viewportCounter{0};  // views are opened on workers too

    // The scene viewport windows belong to the main window, a layer above this one, which binds
    // these (installMainWindow). createViewport builds the window of an entry (null: none) and
    // queueViewport hands it to the window list: the window is queued only once its entry names
    // it and waits in `pending`, so that its first draw finds the entry. closeViewport sets a
    // window's close request.
    std::function<std::shared_ptr<UI::ImGuiLayerSceneViewport>(const SceneViewEntry&)> createViewport;
    std::function<void(const std::shared_ptr<UI::ImGuiLayerSceneViewport>&)> queueViewport;
    std::function<void(UI::ImGuiLayerSceneViewport&)> closeViewport;
    // Whether the entry's viewport window exists and was shown in the last frame (bound by the
    // main window, like the three above); empty: never.
    std::function<bool(const SceneViewEntry&)> viewportWindowActive;
};

// Appends the entry to `pending` (null appends nothing and yields an empty reference).
std::weak_ptr<SceneViewEntry> addSceneViewEntry(SceneViewList& list, std::unique_ptr<SceneViewEntry> entry);
// The first active entry of the structure; empty for an empty or expired reference (the list is
// not locked then).
std::shared_ptr<SceneViewEntry> findRenderView(SceneViewList& list, const std::weak_ptr<Structure>& structure);
// The first active entry whose view is `view`; empty for null.
std::shared_ptr<SceneViewEntry> findRenderViewEntry(SceneViewList& list, const RenderView* view);
// The first active entry whose viewport is `viewport`; empty for null.
std::shared_ptr<SceneViewEntry> findRenderViewByViewport(SceneViewList& list, const UI::ImGuiLayerSceneViewport* viewport);
// Whether the entry of `viewport` waits in `pending`: its view was opened (on a worker) after the
// last frame's end, and the window may draw before the entry becomes active.
[[nodiscard]] bool viewportEntryPending(SceneViewList& list, const UI::ImGuiLayerSceneViewport* viewport);
// Moves the pending entries to the active ones (end of frame; removal and lookup mutexes, then
// the pending mutex).
void activatePendingEntries(SceneViewList& list);

// GUI thread: a new RenderView (pending until the next frame) with the structure as its graph's
// input, its entry and its viewport window.
void openSceneView(SceneViewList& list, const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure);
// Releases the view's GPU resources and asks the viewport window to close.
void releaseRenderView(SceneViewList& list, SceneViewEntry& entry);
// Whether a shown view asks to be drawn again: its camera has an update request (a camera
// animation such as the scene rotation) or its structure's redraw flag is set. Hidden views do
// not count, as they are never drawn.
// Views left for later by a frame's budget count too, and so do entries that wait to become
// active: their windows draw only after the frame that activates them.
[[nodiscard]] bool shownViewWantsDrawing(SceneViewList& list);

// How many views one frame records, from the last frame that recorded views: as many as fit
// kViewFrameBudget at that frame's cost per view, at least one. A software GPU that takes a
// quarter of a second per view draws one view a frame, so that a frame never holds the window
// (and its close button) for the sum of every open view; a hardware GPU draws them all.
inline constexpr double kViewFrameBudget = 0.1;   // seconds
[[nodiscard]] std::size_t viewsPerFrame(double lastFrameSeconds, std::size_t lastFrameViews);

} // namespace Tolmerand::Vulkan
