// The in-window windows: the base every immediate-mode window derives from and the list
// that draws them in draw order. Windows opened while the list draws (from inside a
// window's callback) wait on a pending list and join at the start of the next draw.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tolmerand::UI {

class ImGuiLayerStack;

class ImGuiLayer
{
public:
    ImGuiLayer(ImGuiLayerStack* owner, std::uint32_t kind, int drawOrder);
    virtual ~ImGuiLayer() = default;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    virtual void open();
    virtual void draw() = 0;

    ImGuiLayerStack* owner = nullptr;
    std::uint32_t kind = 0;
    int drawOrder = 0;
    std::uint64_t serial = 0;
    bool enabled = true;
    bool visible = false;
    bool closeRequested = false;
    bool firstDraw = true;
    bool openRequested = false;
};

// The effective interface scale: the user's when positive, else the automatic one.
struct UiScale
{
    float user = 0.0f;
    float automatic = 1.0f;
    float effective() const { return user > 0.0f ? user : automatic; }
};
UiScale& uiScale();

class ImGuiLayerStack
{
public:
    std::mutex mutex;  // held while the windows draw

    // Lists a window from the next draw on; safe from inside a window's callback.
    void addPending(std::unique_ptr<ImGuiLayer> layer);
    // Takes the pending windows in, draws every enabled and visible one in draw order
    // (equal orders in the order they were listed), then destroys those that asked to close.
    void drawLayers();
    // Whether `layer` is listed or pending.
    bool holds(const ImGuiLayer* layer);
    std::size_t size();

private:
    std::vector<std::unique_ptr<ImGuiLayer>> layers_;
    std::vector<std::unique_ptr<ImGuiLayer>> pending_;
    std::mutex pendingMutex_;
    std::uint64_t nextSerial_ = 0;
};

} // namespace Tolmerand::UI
