// The in-window windows: the base every immediate-mode window derives from, the list that
// draws them in draw order, and the centred-text helpers many window bodies share. Windows
// opened during a frame (from a listener or from inside a window's callback) wait on a pending
// list and join at the end of that frame's window pass.
#pragma once

#include <atomic>       // the serial counter
#include <cstdint>      // kinds, draw orders, serials
#include <memory>       // windows held by shared pointers once listed
#include <mutex>        // the list's two mutexes
#include <string_view>  // centred texts
#include <thread>       // the thread of the running pass
#include <vector>       // the listed and the pending windows

namespace Tolmerand::Vulkan {
struct VulkanContext;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

class ImGuiLayerStack;

class ImGuiLayer
{
public:
    // The serial comes from the list's counter (the first window constructed on a list gets 1;
    // a window without a list gets 0).
    ImGuiLayer(ImGuiLayerStack* owner, std::uint32_t kind, int drawOrder = 100);
    virtual ~ImGuiLayer() = default;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    virtual void open();   // raises `openRequested` (and makes the window visible)
    virtual void draw() = 0;   // one frame of the window; only the window pass calls it

    ImGuiLayerStack* owner = nullptr;
    std::uint32_t kind = 0;
    int drawOrder = 100;       // lower draws first; compared as unsigned 32-bit numbers
    std::uint64_t serial = 0;
    bool enabled = true;
    bool visible = false;
    bool closeRequested = false;   // not drawn again; removed at the end of the pass, or the next one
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

// The window list. A window is owned by a shared pointer once listed or pending; the list
// holds a few dozen windows, so membership tests and lookups are linear scans. Pointers handed
// out stay valid while a reference is held (the list's until the window closes). The order of
// windows with equal draw order is not defined and may change whenever the list is re-sorted.
class ImGuiLayerStack
{
public:
    explicit ImGuiLayerStack(Vulkan::VulkanContext* context = nullptr) : context(context) {}
    ~ImGuiLayerStack();
    ImGuiLayerStack(const ImGuiLayerStack&) = delete;
    ImGuiLayerStack& operator=(const ImGuiLayerStack&) = delete;

    Vulkan::VulkanContext* context = nullptr;  // the application's leading part, as the UI holds it
    std::mutex layersMutex;                    // guards the listed windows; held for the whole pass

    // Lists a window at once; only while no window pass runs (the start-up windows). An object
    // already listed or pending is not listed twice and is not deleted either: the caller's
    // pointer is released, since the list owns that object already.
    void addLayer(std::unique_ptr<ImGuiLayer> layer);
    // Queues a window to join at the end of the current (or next) window pass; from any thread.
    // Answers the list's shared pointer, or an empty one when nothing was queued (an empty
    // pointer, or an object already listed or pending, which is released as by addLayer).
    std::shared_ptr<ImGuiLayer> addPendingLayer(std::unique_ptr<ImGuiLayer> layer);
    // Whether the object is listed (pending windows are not searched). GUI thread.
    bool contains(const ImGuiLayer* layer) const;
    // Whether the object is listed or pending. GUI thread.
    bool holds(const ImGuiLayer* layer);
    // Sorts the listed windows by draw order; the caller holds `layersMutex`.
    void sortLayers();
    // The window pass of one frame: closed windows leave, windows queued before the pass join,
    // every enabled and visible window draws in draw order, windows that closed during the pass
    // leave after it, and windows queued during the pass join at its end. The list is re-sorted
    // only when windows joined.
    void drawLayers();

    // The first window of `kind`: the listed ones in draw order, then the pending ones in the
    // order they were queued; one that asked to close does not count. Null when there is none.
    // GUI thread only: the listed windows are read without `layersMutex` (only the GUI thread
    // changes them, and a listener may run while the windows draw).
    ImGuiLayer* firstOfKind(std::uint32_t kind);
    // Find-or-create: the first window of `kind` gets its open request, else `make(*this)`
    // builds a window of that kind, which joins through the pending list. Answers the window;
    // null when `make` built none. GUI thread only.
    template <class Make>
    ImGuiLayer* findOrCreate(std::uint32_t kind, Make&& make)
    {
        if (ImGuiLayer* existing = firstOfKind(kind)) {
            existing->openRequested = true;
            return existing;
        }
        return addPendingLayer(make(*this)).get();
    }
    std::size_t size();   // listed and pending windows

    std::atomic<std::uint64_t> serialCounter{0};

private:
    bool pendingHolds(const ImGuiLayer* layer) const;   // pendingMutex_ held
    void joinPending();                                  // layersMutex held

    std::vector<std::shared_ptr<ImGuiLayer>> layers_;
    std::vector<std::shared_ptr<ImGuiLayer>> pending_;
    mutable std::mutex pendingMutex_;   // taken after layersMutex, never the other way round
    std::atomic<std::thread::id> passThread_{};   // the thread inside drawLayers, if any
};

// Draws `text` centred in the current GUI window, moved down by `yOffset` pixels.
void centeredText(std::string_view text, float yOffset);
// The warning icon centred, with the message below it; an empty message centres the icon alone.
void centeredMessage(std::string_view message);
// "No structure active", for windows that need an active structure.
void noStructureActiveMessage();

} // namespace Tolmerand::UI
