// The render views of the open structures: the RenderViewList (held by the VulkanContext) owns
// them; new views wait in `pending` until the next frame's updateRenderViews creates their GPU
// objects and activates them.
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

class Structure;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class SceneViewList;

struct RenderViewList {
    VulkanContext* context = nullptr;
    std::vector<std::shared_ptr<RenderView>> views;
    std::recursive_mutex viewsMutex;
    std::recursive_mutex pendingMutex;
    std::vector<std::shared_ptr<RenderView>> pending;
    std::shared_mutex viewsLock;
    std::int32_t viewCounter = 0;
    SceneViewList* sceneViews = nullptr; // the Application's list, where views find their entries

    // The GUI backend's texture registration (imguiVkAddTexture and its release), set by the
    // user interface once its backend exists; empty before.
    std::function<UiTextureHandle(VkImageView)> addUiTexture;
    std::function<void(UiTextureHandle)> freeUiTexture;
    // postStructureUpdate of the event dispatcher (bound by the Application); empty, the new
    // view's frame-data nodes are started directly.
    std::function<void(const std::weak_ptr<Structure>&)> postStructureUpdate;
};

// Builds a view with the next id (the first is 1) into `pending`; no GPU object.
std::weak_ptr<RenderView> createRenderView(RenderViewList& list);
// Calls `fn` for every active view, holding viewsLock as a reader.
void forEachRenderView(RenderViewList& list, const std::function<void(RenderView&)>& fn);
// Once per frame on the GUI thread: creates and activates the pending views, resizes every
// view's targets, announces the new views' structures and registers missing UI textures.
void updateRenderViews(RenderViewList& list);

} // namespace Tolmerand::Vulkan
