/*
 * Keeps the list of in-window windows and draws it once per frame. A new window waits in the
 * pending list until drawLayers moves it over, sorts by draw order, draws, and destroys those that
 * asked to close. `mutex` is held through the whole draw, while pendingMutex_ is held only for
 * short moves and lookups, so a window's callback can add or find windows without deadlock. Code
 * that needs both takes `mutex` first.
 */
#include "ui/ImGuiLayer.h"

#include <algorithm>

namespace Tolmerand::UI {

ImGuiLayer::ImGuiLayer(ImGuiLayerStack* owner_, std::uint32_t kind_, int drawOrder_)
    : owner(owner_)
    , kind(kind_)
    , drawOrder(drawOrder_)
{
}

void ImGuiLayer::open()
{
    openRequested = true;
    visible = true;
}

UiScale& uiScale()
{
    static UiScale scale;
    return scale;
}

void ImGuiLayerStack::addPending(std::unique_ptr<ImGuiLayer> layer)
{
    if (!layer)
        return;
    std::lock_guard lock(pendingMutex_);
    if (holdsLocked(layer.get())) {
        (void)layer.release();   // the list owns it already: a second owner would free it twice
        return;
    }
    // Numbered after the duplicate check, so a repeated window keeps its serial and uses up no
    // number.
    layer->serial = ++nextSerial_;
    pending_.push_back(std::move(layer));
}

ImGuiLayer* ImGuiLayerStack::firstOfKind(std::uint32_t kind)
{
    for (const auto& layer : layers_)
        if (layer->kind == kind && !layer->closeRequested)
            return layer.get();
    std::lock_guard pendingLock(pendingMutex_);
    for (const auto& layer : pending_)
        if (layer->kind == kind && !layer->closeRequested)
            return layer.get();
    return nullptr;
}

void ImGuiLayerStack::drawLayers()
{
    std::lock_guard lock(mutex);
    {
        // Released before drawing starts: std::mutex is not recursive, and a callback that reaches
        // addPending locks it again on this thread.
        std::lock_guard pendingLock(pendingMutex_);
        for (auto& layer : pending_)
            layers_.push_back(std::move(layer));
        pending_.clear();
    }
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const auto& a, const auto& b) { return a->drawOrder < b->drawOrder; });
    // By index: a window's callback may list new windows, which go to the pending list.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        ImGuiLayer& layer = *layers_[i];
        if (!layer.enabled || !layer.visible)
            continue;
        layer.draw();
        layer.firstDraw = false;
    }
    // Runs after the loop, so a window may ask to close inside its own draw and stay alive until
    // that returns. Destructors run here with `mutex` held and must not lock it.
    std::erase_if(layers_, [](const auto& layer) { return layer->closeRequested; });
}

bool ImGuiLayerStack::holds(const ImGuiLayer* layer)
{
    std::lock_guard pendingLock(pendingMutex_);
    return holdsLocked(layer);
}

bool ImGuiLayerStack::holdsLocked(const ImGuiLayer* layer) const
{
    const auto same = [layer](const auto& held) { return held.get() == layer; };
    return std::any_of(pending_.begin(), pending_.end(), same) || std::any_of(layers_.begin(), layers_.end(), same);
}

std::size_t ImGuiLayerStack::size()
{
    std::lock_guard pendingLock(pendingMutex_);
    return layers_.size() + pending_.size();
}

} // namespace Tolmerand::UI
