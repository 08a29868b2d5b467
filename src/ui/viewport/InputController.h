// The viewport's input routing: the priority-ordered list of input actions that every mouse,
// wheel and key event of the main window and the 16 ms timer tick pass through, with the mouse
// button sets the tools and the scene viewport share. The platform reaches it as WindowInput.
// Layering: ui/viewport/ may use ui/, render/ and what they use.
#pragma once
#include <atomic>         // std::atomic
#include <cstddef>        // std::size_t
#include <cstdint>        // uint8_t
#include <deque>          // std::deque
#include <functional>     // std::function
#include <memory>         // std::unique_ptr, std::shared_ptr
#include <mutex>          // std::mutex
#include <thread>         // std::thread::id
#include <unordered_map>  // std::unordered_map
#include <unordered_set>  // std::unordered_set
#include <vector>         // std::vector

#include "ui/viewport/InputAction.h"  // InputAction, InputEventClass, InputChannel, MouseButtonIndex
#include "ui/viewport/MouseButtonBinding.h" // MouseButtonBinding
#include "ui/viewport/Shortcuts.h"          // ShortcutHost, what the scene actions reach
#include "vulkan/WindowInput.h"       // WindowInput, what the window hands its input to

class QEvent;

namespace Tolmerand::Vulkan {
struct VulkanContext;
class VulkanWindow;
class RenderView;
} // namespace Tolmerand::Vulkan

namespace Tolmerand::UI {

struct UserInterface;

class InputController : public Vulkan::WindowInput {
public:
    // All four input channels open, interactions {0, 1, 2}, the five button states false.
    InputController();
    ~InputController() override;
    InputController(const InputController&) = delete;
    InputController& operator=(const InputController&) = delete;

    // Inserts the action and keeps the list sorted by ascending priority. An object that is
    // already listed stays listed once and is not destroyed: the list owns it, so the caller's
    // pointer is released and the mistake logged. Not from inside a routing pass.
    void addInputAction(std::unique_ptr<InputAction> action);

    // WindowInput: the queue of events waiting for routing (routeQueuedInputEvents),
    // tickTimedActions and the end of a UI frame (empties dragEndedButtons).
    void queueInput(const QEvent& event) override;
    bool routeQueuedInput() override;
    bool inputQueued() const override { return !queuedInput_.empty(); }
    // How many events were ever queued and how many of them were routed. The queued events are
    // numbered from 1 in their order, so that everything queued before a moment has been routed
    // once routedCount() reaches that moment's queuedCount(); what the GUI gets of an event
    // carries its number (ImGuiExt::SetInputEventSource), which tells a frame's input from earlier.
    std::uint64_t queuedCount() const { return queuedCount_; }
    std::uint64_t routedCount() const { return routedCount_; }
    void tick() override;
    void clearFrameFlags() override;
    // Called by an action while it handles an event that changes nothing the way of the next
    // events depends on (a camera step of a key, a key repeat or a wheel notch over a view; a
    // typing key in a text field): the routing pass goes on with the next queued event in the
    // same frame, so that a burst is applied at once and the scene drawn once for it.
    void noteEventKeepsRouting() { eventKeepsRouting_ = true; }

    // What the scene actions and the tools reach of the program (null until createInputActions
    // is given one), then the four button bindings: left (the chosen tool), left (inspect), right
    // (select), middle (focus). Before the actions, so that they outlive them.
    std::unique_ptr<ShortcutHost> sceneHost;
    MouseButtonBinding bindings[4];

    bool channelOpen(InputChannel channel) const { return inputChannels.count(static_cast<std::uint8_t>(channel)) != 0; }
    bool interactionEnabled(Interaction id) const { return enabledInteractions.count(static_cast<std::uint8_t>(id)) != 0; }

    // What the actions reach through the application (its leading part is the context): the
    // swapchain extent and the window's device pixel ratio. Not owned; set by createInputActions.
    Vulkan::VulkanContext* application = nullptr;
    // The interface whose GUI the forwarding actions feed (its want-capture copies). Not owned.
    UserInterface* ui = nullptr;
    // The render view of the scene viewport that had keyboard focus in the last frame (the
    // application's focusedRenderView); empty or answering null when there is none.
    std::function<std::shared_ptr<Vulkan::RenderView>()> focusedRenderView;

    std::unordered_set<std::uint8_t> pressedButtons;   // MouseButtonIndex values a tool holds
    std::unordered_set<std::uint8_t> dragEndedButtons; // drags a tool ended; emptied after each GUI render
    std::unordered_map<std::uint8_t, bool> buttonStates; // the last routed mouse event's buttons
    std::unordered_set<std::uint8_t> inputChannels;    // InputChannel ids; all stay open
    std::unordered_set<std::uint8_t> enabledInteractions; // Interaction ids
    std::vector<std::unique_ptr<InputAction>> actions; // ascending priority
    std::mutex actionsMutex;                           // held for the whole of each routing pass

    // Events the queue holds at most; later ones are dropped until frames have taken some (a
    // window whose interface draws no frames cannot grow it without bound).
    static constexpr std::size_t kMaxQueuedInput = 16384;

private:
    friend bool routeInputEvent(InputController& controller, QEvent* event);
    friend void tickTimedActions(InputController& controller);
    friend bool routeQueuedInputEvents(InputController& controller);
    // Empties the queued auto-repeats of the key (its release arrived); routing passes over them.
    void dropQueuedRepeats(int key);
    std::deque<std::unique_ptr<QEvent>> queuedInput_;
    int heldModifiers_ = 0;       // Qt::KeyboardModifiers held by the queued key events so far
    int knownModifiers_ = 0;      // those whose key was seen since the window got the keyboard
    std::uint64_t queuedCount_ = 0;
    std::uint64_t routedCount_ = 0;
    int routedAtGuiFrame_ = -1;   // the GUI frame count when the queue last routed
    bool eventKeepsRouting_ = false; // noteEventKeepsRouting during the event being routed
    bool routingQueue_ = false;   // inside routeQueuedInputEvents (a nested event loop must not re-enter)
    // The thread inside a routing pass, if any: a pass that a listener's nested event loop
    // starts on that thread must not wait for the mutex it already holds.
    std::atomic<std::thread::id> routingThread_{};
};

// Offers a mouse, wheel or key event to the enabled actions of its classes in ascending priority
// until one answers handled; a mouse event then records its button state. True when handled.
// An event that arrives while this thread already routes one (a dialog's nested event loop
// inside a listener) is not routed: it answers false, so the window handles it by default.
bool routeInputEvent(InputController& controller, QEvent* event);
// Offers the timer tick (a null event) to the enabled Timed actions; skipped inside a pass.
void tickTimedActions(InputController& controller);
// Routes queued events in their order, each only once the GUI has taken in the events before it
// that change its way: nothing while the GUI's input queue still holds events or no GUI frame
// has run since the last routing; then a run of events that leave the way of the next as it was
// (consecutive moves, a drag's steps; the camera steps of keys, key repeats and wheel notches;
// typing keys in a text field), ended by a move followed by another kind or by an event that
// may change the way (a press, a release, a shortcut, a key the GUI takes otherwise), so that
// what decides an event's way (the hovered view, the GUI's wish for the mouse or keyboard, a
// text field's focus) is what the events before it made. Without a GUI everything queued is
// routed at once. True when any event was routed.
bool routeQueuedInputEvents(InputController& controller);

// Builds the action list once the GUI exists (the renderer bring-up's last step): points the
// window at the controller, lists the actions in their priority order and fills the bindings'
// tool tables. Without a scene host only the GUI forwarding is listed (hosts that test the GUI
// alone).
void createInputActions(InputController& controller, Vulkan::VulkanContext& application, UserInterface& ui,
                        Vulkan::VulkanWindow& window, std::unique_ptr<ShortcutHost> sceneHost = nullptr);

} // namespace Tolmerand::UI
