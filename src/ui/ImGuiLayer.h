// The in-window windows: the base every immediate-mode window derives from and the list
// that draws them in draw order. Windows opened during a frame (from a listener or from inside
// a window's callback) wait on a pending list and join at the start of the next draw.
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

    // Lists a window from the next draw on; safe from inside a window's callback (GUI thread).
    // The window gets the serial one above the list's counter (the first window 1; 0 means
    // never listed). A window already listed or pending is not listed twice: the pointer is
    // released to its present owner, the list.
    void addPending(std::unique_ptr<ImGuiLayer> layer);
    // The first window of `kind`: the listed ones in draw order, then the pending ones in the
    // order they were handed over; null when there is none. GUI thread only: the listed windows
    // are walked without `mutex` (only the GUI thread adds or removes them, and a listener may
    // run while the windows draw). The pointer stays valid until the window closes.
    ImGuiLayer* firstOfKind(std::uint32_t kind);
    // Find-or-create: the first window of `kind` (one that asked to close does not count) gets
    // its open request, else `make(*this)` builds a window of that kind, which joins through
    // the pending list. Answers the window; null when `make` built none. GUI thread only.
    template <class Make>
    ImGuiLayer* findOrCreate(std::uint32_t kind, Make&& make)
    {
        if (ImGuiLayer* existing = firstOfKind(kind)) {
            existing->openRequested = true;
            return existing;
        }
        std::unique_ptr<ImGuiLayer> created = make(*this);
        ImGuiLayer* window = created.get();
        addPending(std::move(created));
        return window;
    }
    // Takes the pending windows in, draws every enabled and visible one in draw order
    // (equal orders in the order they were listed), then destroys those that asked to close.
    void drawLayers();
    // Whether `layer` is listed or pending.
    bool holds(const ImGuiLayer* layer);
    std::size_t size();

private:
    bool holdsLocked(const ImGuiLayer* layer) const;   // pendingMutex_ held

    std::vector<std::unique_ptr<ImGuiLayer>> layers_;
    std::vector<std::unique_ptr<ImGuiLayer>> pending_;
    std::mutex pendingMutex_;
    std::uint64_t nextSerial_ = 0;
};

} // namespace Tolmerand::UI
