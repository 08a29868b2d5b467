// Stand-in for the render views of the open structures: the list the frame driver walks.
// No views exist until the scene renderer lands, so every walk is empty.
#pragma once
#include <functional>    // std::function
#include <memory>        // std::shared_ptr
#include <mutex>         // std::mutex
#include <shared_mutex>  // std::shared_mutex
#include <vector>        // std::vector

#include "render/TaskGraph.h"

namespace Tolmerand::Vulkan {

struct RenderView {
    TaskGraph graph;
    double redrawUntil = 0.0;
    [[nodiscard]] bool createGpuObjects() { return true; }
    void resizeTargets() {}
    void release() {}
};

struct RenderViewList {
    std::mutex pendingMutex;
    std::vector<std::shared_ptr<RenderView>> pending;
    std::shared_mutex viewsLock; // readers: walks of the active views
    std::mutex viewsMutex;       // index walks and releases
    std::vector<std::shared_ptr<RenderView>> views;
};

// Calls `fn` for every active view, holding viewsLock as a reader.
void forEachRenderView(RenderViewList& list, const std::function<void(RenderView&)>& fn);
// Activates pending views and waits for their task graphs.
void updateRenderViews(RenderViewList& list);

} // namespace Tolmerand::Vulkan
