#include "ui/core/ImGuiLayer.h"

#include <algorithm>  // std::any_of, std::sort
#include <imgui.h>    // the cursor, text measurement and drawing

#include "ui/core/TimedRedraw.h"  // redrawAt

namespace Tolmerand::UI {

ImGuiLayer::ImGuiLayer(ImGuiLayerStack* owner_, std::uint32_t kind_, int drawOrder_)
    : owner(owner_)
    , kind(kind_)
    , drawOrder(drawOrder_)
    , serial(owner_ != nullptr ? owner_->serialCounter.fetch_add(1) + 1 : 0)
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

ImGuiLayerStack::~ImGuiLayerStack()
{
    pending_.clear();
    layers_.clear();
}

void ImGuiLayerStack::addLayer(std::unique_ptr<ImGuiLayer> layer)
{
    if (!layer)
        return;
    if (holds(layer.get())) {
        (void)layer.release();   // the list owns it already: a second owner would free it twice
        return;
    }
    std::lock_guard lock(layersMutex);
    layers_.push_back(std::shared_ptr<ImGuiLayer>(std::move(layer)));
    sortLayers();
}

std::shared_ptr<ImGuiLayer> ImGuiLayerStack::addPendingLayer(std::unique_ptr<ImGuiLayer> layer)
{
    if (!layer)
        return {};
    // The membership test reads the listed windows: other threads wait for a running pass; the
    // pass's own thread (a window's callback) already holds the mutex.
    std::unique_lock listed(layersMutex, std::defer_lock);
    if (passThread_.load() != std::this_thread::get_id())
        listed.lock();
    std::lock_guard lock(pendingMutex_);
    if (pendingHolds(layer.get()) || contains(layer.get())) {
        (void)layer.release();
        return {};
    }
    std::shared_ptr<ImGuiLayer> queued(std::move(layer));
    pending_.push_back(queued);
    // Frames run on demand: a window queued by a worker or by a listener at a frame's end must
    // have a frame that draws it, also when the frames had stopped.
    redrawAt(RedrawClock::now());
    return queued;
}

bool ImGuiLayerStack::contains(const ImGuiLayer* layer) const
{
    return std::any_of(layers_.begin(), layers_.end(), [layer](const auto& held) { return held.get() == layer; });
}

bool ImGuiLayerStack::holds(const ImGuiLayer* layer)
{
    std::lock_guard lock(pendingMutex_);
    return pendingHolds(layer) || contains(layer);
}

bool ImGuiLayerStack::pendingHolds(const ImGuiLayer* layer) const
{
    return std::any_of(pending_.begin(), pending_.end(), [layer](const auto& held) { return held.get() == layer; });
}

void ImGuiLayerStack::sortLayers()
{
    // Stable: windows of one draw order keep the order they came in (the scene viewports dock
    // as tabs in the order their files were shown).
    std::stable_sort(layers_.begin(), layers_.end(), [](const auto& a, const auto& b) {
        return static_cast<std::uint32_t>(a->drawOrder) < static_cast<std::uint32_t>(b->drawOrder);
    });
}

void ImGuiLayerStack::joinPending()
{
    std::lock_guard pendingLock(pendingMutex_);
    if (pending_.empty())
        return;
    for (auto& layer : pending_)
        layers_.push_back(std::move(layer));
    pending_.clear();
    sortLayers();
}

void ImGuiLayerStack::drawLayers()
{
    const auto closed = [](const auto& layer) { return layer->closeRequested; };
    {
        std::lock_guard lock(layersMutex);
        std::erase_if(layers_, closed);
    }
    std::lock_guard lock(layersMutex);
    passThread_.store(std::this_thread::get_id());
    // Windows queued between frames (listeners, start-up requests) draw in this pass already.
    joinPending();
    // By index: a window's callback may queue new windows, which go to the pending list.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        ImGuiLayer& layer = *layers_[i];
        if (!layer.enabled || !layer.visible || layer.closeRequested)
            continue;
        layer.draw();
        layer.firstDraw = false;
    }
    // Windows that closed in this pass go now, after every draw: none is destroyed inside its own.
    std::erase_if(layers_, closed);
    joinPending();
    passThread_.store(std::thread::id());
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

std::size_t ImGuiLayerStack::size()
{
    std::lock_guard pendingLock(pendingMutex_);
    return layers_.size() + pending_.size();
}

void centeredText(std::string_view text, float yOffset)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const ImVec2 size = ImGui::CalcTextSize(begin, end, false);
    const ImVec2 window = ImGui::GetWindowSize();
    ImGui::SetCursorPos(ImVec2((window.x - size.x) * 0.5f, (window.y - size.y) * 0.5f + yOffset));
    ImGui::TextUnformatted(begin, end);
}

void centeredMessage(std::string_view message)
{
    constexpr std::string_view warningIcon = "\xEF\x81\xB1";   // U+F071 of the merged icon glyphs
    if (message.empty()) {
        centeredText(warningIcon, 0.0f);
        return;
    }
    const float offset = 0.75f * ImGui::GetFontSize();
    centeredText(warningIcon, -offset);
    centeredText(message, offset);
}

void noStructureActiveMessage() { centeredMessage("No structure active"); }

} // namespace Tolmerand::UI
