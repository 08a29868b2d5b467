// The render views of the open structures: the RenderViewList (a member of the Application,
// which the platform drives as its FrameViews) owns them; new views wait in `pending` until the
// next frame's updateRenderViews creates their GPU objects and activates them.
//
// Lock order: pendingMutex → viewsLock (writer) → pendingMutex (re-entered) → the UI texture
// mutex → viewsMutex. Readers take only the reader side of viewsLock; removal from `views`
// takes viewsMutex alone.
#pragma once
#include <cstdint>       // int32_t
#include <functional>    // std::function
#include <memory>        // std::shared_ptr, std::weak_ptr
#include <mutex>         // std::recursive_mutex
#include <shared_mutex>  // std::shared_mutex
#include <vector>        // std::vector
#include <vulkan/vulkan_core.h>  // VkImageView

#include "render/RenderView.h"  // RenderView, UiTextureHandle
#include "vulkan/FrameViews.h"  // FrameViews

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneViewList;

struct RenderViewList final : FrameViews {
    explicit RenderViewList(VulkanContext* owner = nullptr) : context(owner) {}
    RenderViewList(const RenderViewList&) = delete;
    RenderViewList& operator=(const RenderViewList&) = delete;

    VulkanContext* context = nullptr;
    std::vector<std::shared_ptr<RenderView>> views;
    std::recursive_mutex viewsMutex;
    std::recursive_mutex pendingMutex;
    std::vector<std::shared_ptr<RenderView>> pending;
    std::shared_mutex viewsLock;
    std::int32_t viewCounter = 0;
    SceneViewList* sceneViews = nullptr; // the Application's list, where views find their entries

    // postStructureUpdate of the event dispatcher (bound by the Application); empty, the new
    // view's frame-data nodes are started directly.
    std::function<void(const std::weak_ptr<Structure>&)> postStructureUpdate;

    // What the platform asks of the views (FrameViews). The UI textures are those of the
    // context's user interface (none without one).
    void update() override;
    void redrawAll() override;
    void resizeTargets() override;
    [[nodiscard]] bool createGpuObjects() override;
    void release() override;
    void releaseUiTextures() override;
    void registerUiTextures() override;
    // Views waiting to be activated, frame-data tasks queued or running, gathered data not yet
    // uploaded, or a shown view whose camera or structure asks for a redraw: the frames that
    // bring them to the screen are still to come.
    [[nodiscard]] bool workPending() override;
};

// Builds a view with the next id (the first is 1) into `pending`; no GPU object.
std::weak_ptr<RenderView> createRenderView(RenderViewList& list);
// Calls `fn` for every active view, holding viewsLock as a reader.
void forEachRenderView(RenderViewList& list, const std::function<void(RenderView&)>& fn);
// Once per frame on the GUI thread: creates and activates the pending views, resizes every
// view's targets, announces the new views' structures and registers missing UI textures.
void updateRenderViews(RenderViewList& list);
// Frees the UI textures of every view and registers the output images again, under the user
// interface's texture lock (the attachment extents changed or its backend came back).
void reregisterUiTextures(RenderViewList& list);

} // namespace Tolmerand::Vulkan
