#include "render/RenderViewList.h"

namespace Tolmerand::Vulkan {

void forEachRenderView(RenderViewList& list, const std::function<void(RenderView&)>& fn)
{
    std::shared_lock lock(list.viewsLock);
    for (const auto& view : list.views)
        fn(*view);
}

void updateRenderViews(RenderViewList& list)
{
    std::vector<std::shared_ptr<RenderView>> arriving;
    {
        std::lock_guard lock(list.pendingMutex);
        arriving.swap(list.pending);
    }
    if (arriving.empty())
        return;
    std::unique_lock writer(list.viewsLock);
    std::lock_guard views(list.viewsMutex);
    for (auto& view : arriving) {
        if (view->createGpuObjects())
            list.views.push_back(std::move(view));
    }
}

} // namespace Tolmerand::Vulkan
