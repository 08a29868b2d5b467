#include "ui/viewport/InputController.h"

#include <algorithm>        // std::sort, std::find_if
#include <QLoggingCategory> // qCWarning
#include <QKeyEvent>        // QKeyEvent: the modifiers a queued key holds
#include <QMouseEvent>      // QMouseEvent, QWheelEvent (their button masks)
#include <imgui.h>          // ImGui::GetFrameCount

#include "imgui_ext/InputQueue.h"           // ImGuiExt::PendingInputEvents, SetInputEventSource
#include "ui/core/UserInterface.h"          // UserInterface::imgui

#include "base/Logging.h"                   // logCategoryApp
#include "ui/viewport/ImGuiKeyInputAction.h"    // ImGuiKeyInputAction
#include "ui/viewport/ImGuiMouseInputAction.h"  // ImGuiMouseInputAction
#include "ui/viewport/MouseActions.h"           // the drag, click, wheel and rotation actions
#include "ui/viewport/MoveObjectsTool.h"        // MoveObjectsTool
#include "ui/viewport/NavigationTools.h"        // the camera and focus tools
#include "ui/viewport/ObjectClickTools.h"       // the inspect, expand, delete, measure and pen tools
#include "ui/viewport/SelectTool.h"             // SelectTool
#include "ui/viewport/Shortcuts.h"              // EditKeyAction, ShortcutAction, ShortcutHost
#include "vulkan/VulkanWindow.h"                // VulkanWindow::viewportController

namespace Tolmerand::UI {

namespace {

constexpr std::uint32_t kEditKeyPriority = 10;
constexpr std::uint32_t kDragPriority = 20;   // one per binding: 20 to 23
constexpr std::uint32_t kGuiMousePriority = 30;
constexpr std::uint32_t kGuiKeyPriority = 40;
constexpr std::uint32_t kClickPriority = 50;  // one per binding: 50 to 53
constexpr std::uint32_t kWheelPriority = 54;
constexpr std::uint32_t kShortcutPriority = 60;
constexpr std::uint32_t kRotationPriority = 70;

// The Qt buttons of the four bindings.
constexpr std::uint32_t kBindingButtons[4] = {Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

bool isKeyEvent(const QEvent* event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

bool isMouseEvent(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

// Marks this thread as routing for the guard's life; false when it already was.
class RoutingScope {
public:
    explicit RoutingScope(std::atomic<std::thread::id>& owner) : owner_(owner)
    {
        const std::thread::id self = std::this_thread::get_id();
        entered_ = owner_.load() != self;
        if (entered_)
            owner_.store(self);
    }
    ~RoutingScope()
    {
        if (entered_)
            owner_.store(std::thread::id{});
    }
    RoutingScope(const RoutingScope&) = delete;
    RoutingScope& operator=(const RoutingScope&) = delete;
    bool entered() const { return entered_; }

private:
    std::atomic<std::thread::id>& owner_;
    bool entered_ = false;
};

void recordButtonStates(InputController& controller, const QEvent* event)
{
    const Qt::MouseButtons buttons = event->type() == QEvent::Wheel ? static_cast<const QWheelEvent*>(event)->buttons()
                                                                    : static_cast<const QMouseEvent*>(event)->buttons();
    const auto set = [&](MouseButtonIndex index, Qt::MouseButton bit) {
        controller.buttonStates[static_cast<std::uint8_t>(index)] = buttons.testFlag(bit);
    };
    set(MouseButtonIndex::Middle, Qt::MiddleButton);
    set(MouseButtonIndex::Left, Qt::LeftButton);
    set(MouseButtonIndex::Right, Qt::RightButton);
    set(MouseButtonIndex::Forward, Qt::ExtraButton2);
    set(MouseButtonIndex::Back, Qt::ExtraButton1);
}

} // namespace

InputController::InputController()
    : inputChannels{0, 1, 2, 3}, enabledInteractions{0, 1, 2}
{
    for (std::uint8_t button = 0; button <= 4; ++button)
        buttonStates.emplace(button, false);
}

InputController::~InputController() = default;

void InputController::addInputAction(std::unique_ptr<InputAction> action)
{
    if (action == nullptr)
        return;
    std::lock_guard lock(actionsMutex);
    const auto listed = std::find_if(actions.begin(), actions.end(),
                                     [&](const std::unique_ptr<InputAction>& a) { return a.get() == action.get(); });
    if (listed != actions.end()) {
        // The list already owns this object: deleting the caller's copy would leave it dangling.
        qCWarning(logCategoryApp(), "Input action of priority %u is already listed.", action->priority);
        static_cast<void>(action.release());
        return;
    }
    actions.push_back(std::move(action));
    if (actions.size() >= 2)
        std::sort(actions.begin(), actions.end(),
                  [](const auto& a, const auto& b) { return a->priority < b->priority; });
}

namespace {

// The modifier a modifier key holds; none for other keys.
Qt::KeyboardModifiers modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

} // namespace

void InputController::queueInput(const QEvent& event)
{
    if (event.type() == QEvent::FocusOut) {
        heldModifiers_ = knownModifiers_ = 0;   // the releases go to another window
        return;
    }
    if (!isKeyEvent(&event) && !isMouseEvent(&event))
        return;
    if (queuedInput_.size() >= kMaxQueuedInput)
        return;
    if (event.type() == QEvent::KeyRelease && !static_cast<const QKeyEvent&>(event).isAutoRepeat())
        dropQueuedRepeats(static_cast<const QKeyEvent&>(event).key());
    std::unique_ptr<QEvent> copy(event.clone());
    if (isKeyEvent(&event)) {
        // The modifiers as the key events so far leave them: a fast sequence can reach the
        // window before the display's modifier state follows it. A modifier whose key has not
        // been seen since the window got the keyboard is as the display reports it.
        auto* key = static_cast<QKeyEvent*>(copy.get());
        const Qt::KeyboardModifiers modifier = modifierOfKey(key->key());
        if (modifier != Qt::NoModifier && !key->isAutoRepeat()) {
            const Qt::KeyboardModifiers held = Qt::KeyboardModifiers::fromInt(heldModifiers_);
            heldModifiers_ = (event.type() == QEvent::KeyPress ? (held | modifier) : (held & ~modifier)).toInt();
            knownModifiers_ |= modifier.toInt();
        }
        const Qt::KeyboardModifiers known = Qt::KeyboardModifiers::fromInt(knownModifiers_);
        const Qt::KeyboardModifiers wanted =
            (key->modifiers() & ~known) | (Qt::KeyboardModifiers::fromInt(heldModifiers_) & known);
        // A modifier key's event answers its stored modifiers with its own flag flipped.
        key->setModifiers(wanted);
        key->setModifiers(wanted ^ (key->modifiers() ^ wanted));
    }
    queuedInput_.push_back(std::move(copy));
    ++queuedCount_;
}

void InputAction::keepRouting()
{
    if (controller != nullptr)
        controller->noteEventKeepsRouting();
}

void InputController::dropQueuedRepeats(int key)
{
    // A key let go stops acting at once: the repeats it made while it was held and that no frame
    // has taken yet are the system's, not the user's, and would keep it turning long after.
    // Each keeps its place (emptied), so the events keep the numbers of their order.
    for (std::unique_ptr<QEvent>& queued : queuedInput_)
        if (queued != nullptr && isKeyEvent(queued.get())) {
            const auto* k = static_cast<const QKeyEvent*>(queued.get());
            if (k->isAutoRepeat() && k->key() == key)
                queued.reset();
        }
}

bool InputController::routeQueuedInput() { return routeQueuedInputEvents(*this); }

bool routeQueuedInputEvents(InputController& c)
{
    if (c.queuedInput_.empty() || c.routingQueue_)
        return false;
    const bool withGui = c.ui != nullptr && c.ui->imgui != nullptr;
    if (withGui) {
        ImGui::SetCurrentContext(c.ui->imgui);
        // The GUI has not yet taken in what was routed before.
        if (ImGuiExt::PendingInputEvents() > 0 || ImGui::GetFrameCount() == c.routedAtGuiFrame_)
            return false;
        c.routedAtGuiFrame_ = ImGui::GetFrameCount();
    }
    c.routingQueue_ = true;
    bool routed = false;
    bool lastWasMove = false;
    bool lastKeptWay = true;
    while (!c.queuedInput_.empty()) {
        if (c.queuedInput_.front() == nullptr) {   // a repeat dropped at its key's release
            c.queuedInput_.pop_front();
            ++c.routedCount_;
            continue;
        }
        const bool move = c.queuedInput_.front()->type() == QEvent::MouseMove;
        // A move changes what is hovered, which the GUI learns only in its next frame.
        if (withGui && routed && (!lastKeptWay || (lastWasMove && !move)))
            break;
        // Out of the queue before it is routed: a listener's nested event loop may queue more.
        const std::unique_ptr<QEvent> event = std::move(c.queuedInput_.front());
        c.queuedInput_.pop_front();
        ++c.routedCount_;
        if (withGui)
            ImGuiExt::SetInputEventSource(c.routedCount_);
        c.eventKeepsRouting_ = false;
        (void)routeInputEvent(c, event.get());
        routed = true;
        lastWasMove = move;
        // Nothing acts on a key repeat's release (the GUI keeps the key down, shortcuts act on
        // presses), so it never holds the run back.
        const bool repeatRelease = event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event.get())->isAutoRepeat();
        lastKeptWay = move || repeatRelease || c.eventKeepsRouting_;
    }
    c.routingQueue_ = false;
    return routed;
}

void InputController::tick() { tickTimedActions(*this); }

void InputController::clearFrameFlags() { dragEndedButtons.clear(); }

bool routeInputEvent(InputController& c, QEvent* event)
{
    if (event == nullptr)
        return false;
    const bool key = isKeyEvent(event);
    if (!key && !isMouseEvent(event))
        return false;
    const bool sceneOpen = c.channelOpen(key ? InputChannel::SceneKeyInput : InputChannel::SceneMouseInput);
    const bool guiOpen = c.channelOpen(key ? InputChannel::GuiKeyInput : InputChannel::GuiMouseInput);
    if (!sceneOpen && !guiOpen)
        return false;
    RoutingScope scope(c.routingThread_);
    if (!scope.entered())
        return false;
    bool handled = false;
    {
        std::lock_guard lock(c.actionsMutex);
        for (const auto& action : c.actions) {
            if (action->enabled == 0)
                continue;
            bool offered = false;
            switch (action->eventClass) {
            case InputEventClass::Keyboard:
            case InputEventClass::SceneKeyboard: offered = key && sceneOpen; break;
            case InputEventClass::GuiKeyboard: offered = key && guiOpen; break;
            case InputEventClass::SceneMouseButtons:
            case InputEventClass::SceneWheel: offered = !key && sceneOpen; break;
            case InputEventClass::GuiMouse: offered = !key && guiOpen; break;
            case InputEventClass::Timed: break;
            }
            if (offered && action->handleEvent(event)) {
                handled = true;
                break;
            }
        }
    }
    if (!key)
        recordButtonStates(c, event);
    return handled;
}

void tickTimedActions(InputController& c)
{
    RoutingScope scope(c.routingThread_);
    if (!scope.entered())
        return;
    std::lock_guard lock(c.actionsMutex);
    for (const auto& action : c.actions)
        if (action->enabled != 0 && action->eventClass == InputEventClass::Timed && action->handleEvent(nullptr))
            return;
}

namespace {

// The tools of the four bindings, each selected with its first tool: the left button has every
// tool of the tool strip, the inspect and select bindings theirs, the fourth focuses.
void installTools(InputController& c)
{
    MouseButtonBinding& chosen = c.bindings[0];
    chosen.installTool(std::make_unique<PanTool>(&chosen));
    chosen.installTool(std::make_unique<RotateTool>(&chosen));
    chosen.installTool(std::make_unique<RollTool>(MouseToolId::RollHorizontal, &chosen));
    chosen.installTool(std::make_unique<RollTool>(MouseToolId::RollVertical, &chosen));
    chosen.installTool(std::make_unique<RollTool>(MouseToolId::RollCamera, &chosen));
    chosen.installTool(std::make_unique<ZoomTool>(&chosen));
    chosen.installTool(std::make_unique<SelectTool>(&chosen));
    chosen.installTool(std::make_unique<MoveObjectsTool>(&chosen));
    chosen.installTool(std::make_unique<InspectTool>(c.sceneHost.get()));
    chosen.installTool(std::make_unique<ExpandAtomsTool>(c.sceneHost.get()));
    chosen.installTool(std::make_unique<DeleteObjectsTool>(c.sceneHost.get()));
    chosen.installTool(std::make_unique<MeasureTool>(c.sceneHost.get()));
    chosen.installTool(std::make_unique<DrawOnScreenTool>(&chosen));
    c.bindings[1].installTool(std::make_unique<InspectTool>(c.sceneHost.get()));
    c.bindings[2].installTool(std::make_unique<SelectTool>(&c.bindings[2]));
    setMouseTool(chosen, static_cast<std::uint32_t>(MouseToolId::RotateCamera));
    setMouseTool(c.bindings[1], static_cast<std::uint32_t>(MouseToolId::Inspect));
    setMouseTool(c.bindings[2], static_cast<std::uint32_t>(MouseToolId::SelectObjects));
    c.bindings[3].installTool(std::make_unique<FocusTool>(c.sceneHost.get()));
    setMouseTool(c.bindings[3], static_cast<std::uint32_t>(MouseToolId::Focus));
}

} // namespace

void createInputActions(InputController& controller, Vulkan::VulkanContext& application, UserInterface& ui,
                        Vulkan::VulkanWindow& window, std::unique_ptr<ShortcutHost> sceneHost)
{
    controller.application = &application;
    controller.ui = &ui;
    window.viewportController = &controller;
    std::vector<std::unique_ptr<InputAction>> made;
    if (sceneHost != nullptr) {
        controller.sceneHost = std::move(sceneHost);
        ShortcutHost* host = controller.sceneHost.get();
        for (std::uint32_t i = 0; i < 4; ++i)
            initMouseButtonBinding(controller.bindings[i], host, kBindingButtons[i]);
        made.push_back(std::make_unique<EditKeyAction>(host, kEditKeyPriority));
        for (std::uint32_t i = 0; i < 4; ++i)
            made.push_back(std::make_unique<MouseDragAction>(&controller.bindings[i], kDragPriority + i));
    }
    made.push_back(std::make_unique<ImGuiMouseInputAction>(&controller, kGuiMousePriority));
    made.push_back(std::make_unique<ImGuiKeyInputAction>(&controller, kGuiKeyPriority));
    if (ShortcutHost* host = controller.sceneHost.get()) {
        for (std::uint32_t i = 0; i < 4; ++i)
            made.push_back(std::make_unique<MouseClickAction>(&controller.bindings[i], kClickPriority + i));
        made.push_back(std::make_unique<MouseWheelAction>(host, kWheelPriority));
        made.push_back(std::make_unique<ShortcutAction>(host, kShortcutPriority));
        made.push_back(std::make_unique<SceneRotationAction>(host, kRotationPriority));
    }
    for (std::unique_ptr<InputAction>& action : made) {
        action->controller = &controller;
        controller.addInputAction(std::move(action));
    }
    if (controller.sceneHost != nullptr)
        installTools(controller);
}

} // namespace Tolmerand::UI
