// The routing list: which actions see which events, in what order, the button states, the
// insertion of a listed object, a routing pass entered again from inside an action, and the list
// createInputActions builds with its tools driven by synthetic events.
#include "ui/viewport/InputController.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <QMouseEvent>  // QMouseEvent, QWheelEvent, QKeyEvent, QFocusEvent

#include "MouseHostFixture.h"
#include "imgui_ext/InputQueue.h"
#include "ui/core/UserInterface.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace UI = Tolmerand::UI;
using UI::InputEventClass;

namespace {

struct Probe : UI::InputAction {
    Probe(std::uint32_t priority, InputEventClass c, std::vector<std::uint32_t>& log, bool takes = false)
        : InputAction(nullptr, priority, c), log(log), takes(takes)
    {
    }
    bool handleEvent(QEvent* event) override
    {
        log.push_back(priority);
        if (onEvent)
            onEvent(event);
        return takes;
    }
    std::vector<std::uint32_t>& log;
    bool takes;
    std::function<void(QEvent*)> onEvent;
};

// The list createInputActions builds, with probes in place of the actions, added out of order.
struct RoutingTable : testing::Test {
    void SetUp() override
    {
        const std::pair<std::uint32_t, InputEventClass> table[] = {
            {70, InputEventClass::Timed},         {60, InputEventClass::SceneKeyboard},
            {54, InputEventClass::SceneWheel},    {53, InputEventClass::SceneMouseButtons},
            {52, InputEventClass::SceneMouseButtons}, {51, InputEventClass::SceneMouseButtons},
            {50, InputEventClass::SceneMouseButtons}, {40, InputEventClass::GuiKeyboard},
            {30, InputEventClass::GuiMouse},      {23, InputEventClass::SceneMouseButtons},
            {22, InputEventClass::SceneMouseButtons}, {21, InputEventClass::SceneMouseButtons},
            {20, InputEventClass::SceneMouseButtons}, {10, InputEventClass::SceneKeyboard},
        };
        for (const auto& [priority, eventClass] : table) {
            auto probe = std::make_unique<Probe>(priority, eventClass, log);
            probes[priority] = probe.get();
            controller.addInputAction(std::move(probe));
        }
    }
    UI::InputController controller;
    std::vector<std::uint32_t> log;
    std::map<std::uint32_t, Probe*> probes;
};

QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, QPointF(3, 4), QPointF(3, 4), button, buttons, Qt::NoModifier);
}

} // namespace

TEST_F(RoutingTable, ListIsSortedAndEachEventMeetsOnlyItsClasses)
{
    std::vector<std::uint32_t> order;
    for (const auto& action : controller.actions)
        order.push_back(action->priority);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{10, 20, 21, 22, 23, 30, 40, 50, 51, 52, 53, 54, 60, 70}));

    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    EXPECT_FALSE(UI::routeInputEvent(controller, &key));
    EXPECT_EQ(log, (std::vector<std::uint32_t>{10, 40, 60}));

    const std::vector<std::uint32_t> mouseOrder{20, 21, 22, 23, 30, 50, 51, 52, 53, 54};
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonDblClick}) {
        log.clear();
        QMouseEvent event = mouse(type, Qt::NoButton, Qt::RightButton | Qt::ExtraButton1);
        EXPECT_FALSE(UI::routeInputEvent(controller, &event));
        EXPECT_EQ(log, mouseOrder) << type;
        EXPECT_TRUE(controller.buttonStates.at(2));
        EXPECT_TRUE(controller.buttonStates.at(4));
        EXPECT_FALSE(controller.buttonStates.at(0));
    }

    log.clear();
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::MiddleButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    UI::routeInputEvent(controller, &wheel);
    EXPECT_EQ(log, mouseOrder);
    EXPECT_TRUE(controller.buttonStates.at(1));

    log.clear();
    UI::tickTimedActions(controller);
    EXPECT_EQ(log, (std::vector<std::uint32_t>{70}));
}

TEST_F(RoutingTable, FirstTakerStopsTheWalkAndButtonStatesStillFollow)
{
    probes[30]->takes = true;
    QMouseEvent move = mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(UI::routeInputEvent(controller, &move));
    EXPECT_EQ(log, (std::vector<std::uint32_t>{20, 21, 22, 23, 30}));
    EXPECT_TRUE(controller.buttonStates.at(0));

    // A disabled action is skipped; so is a closed channel, and with both of a kind's channels
    // closed the button states stay as they were.
    log.clear();
    probes[30]->enabled = 0;
    controller.inputChannels.erase(static_cast<std::uint8_t>(UI::InputChannel::SceneMouseInput));
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(UI::routeInputEvent(controller, &release));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(controller.buttonStates.at(0));
    controller.inputChannels.erase(static_cast<std::uint8_t>(UI::InputChannel::GuiMouseInput));
    EXPECT_FALSE(UI::routeInputEvent(controller, &move));
    EXPECT_FALSE(controller.buttonStates.at(0));
}

TEST_F(RoutingTable, AnActionThatRoutesAgainMeetsNoDeadlock)
{
    // A listener that opens a dialog spins a nested event loop inside the pass; the events it
    // delivers must not wait for the pass's own mutex.
    bool innerHandled = true;
    int depth = 0;
    probes[10]->onEvent = [&](QEvent*) {
        if (depth++ > 0)
            return;
        QKeyEvent nested(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        innerHandled = UI::routeInputEvent(controller, &nested);
        UI::tickTimedActions(controller);
    };
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    EXPECT_FALSE(UI::routeInputEvent(controller, &key));
    EXPECT_FALSE(innerHandled);
    EXPECT_EQ(log, (std::vector<std::uint32_t>{10, 40, 60})); // the nested key and tick reached nobody
    // The guard ends with the pass: the next event is routed again.
    log.clear();
    EXPECT_FALSE(UI::routeInputEvent(controller, &key));
    EXPECT_EQ(log.size(), 3u);
}

TEST(InputController, StartsOpenAndEmptyAndListsAnObjectOnce)
{
    UI::InputController controller;
    EXPECT_EQ(controller.inputChannels, (std::unordered_set<std::uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(controller.enabledInteractions, (std::unordered_set<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(controller.buttonStates.size(), 5u);
    EXPECT_TRUE(controller.actions.empty());

    std::vector<std::uint32_t> log;
    auto probe = std::make_unique<Probe>(40, InputEventClass::GuiKeyboard, log);
    Probe* raw = probe.get();
    controller.addInputAction(std::move(probe));
    // The same object again: still one entry, and it is still alive (no double delete).
    controller.addInputAction(std::unique_ptr<UI::InputAction>(raw));
    ASSERT_EQ(controller.actions.size(), 1u);
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    UI::routeInputEvent(controller, &key);
    EXPECT_EQ(log, (std::vector<std::uint32_t>{40}));

    controller.dragEndedButtons = {0, 2};
    controller.clearFrameFlags();
    EXPECT_TRUE(controller.dragEndedButtons.empty());
}

TEST(CreateInputActions, ListsEveryActionAndDrivesTheBindingsTools)
{
    auto owned = std::make_unique<viewporttest::FakeHost>();   // also the Qt application
    viewporttest::FakeHost& host = *owned;
    Tolmerand::Vulkan::VulkanContext context;
    UI::UserInterface ui(&context);   // no GUI context: the forwarding actions answer false
    Tolmerand::Vulkan::VulkanWindow window(&context);
    UI::InputController controller;
    UI::createInputActions(controller, context, ui, window, std::move(owned));
    EXPECT_EQ(window.viewportController, &controller);
    host.chosenTools = &controller.bindings[0];

    const std::pair<std::uint32_t, InputEventClass> expected[] = {
        {10, InputEventClass::SceneKeyboard},     {20, InputEventClass::SceneMouseButtons},
        {21, InputEventClass::SceneMouseButtons}, {22, InputEventClass::SceneMouseButtons},
        {23, InputEventClass::SceneMouseButtons}, {30, InputEventClass::GuiMouse},
        {40, InputEventClass::GuiKeyboard},       {50, InputEventClass::SceneMouseButtons},
        {51, InputEventClass::SceneMouseButtons}, {52, InputEventClass::SceneMouseButtons},
        {53, InputEventClass::SceneMouseButtons}, {54, InputEventClass::SceneWheel},
        {60, InputEventClass::SceneKeyboard},     {70, InputEventClass::Timed},
    };
    ASSERT_EQ(controller.actions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(controller.actions[i]->priority, expected[i].first);
        EXPECT_EQ(controller.actions[i]->eventClass, expected[i].second) << expected[i].first;
        EXPECT_EQ(controller.actions[i]->controller, &controller) << expected[i].first;
    }
    // Left, left, right, middle, with Rotate, Inspect, Select and Focus current.
    const std::pair<std::uint32_t, std::uint32_t> bindings[] = {
        {Qt::LeftButton, 2}, {Qt::LeftButton, 8}, {Qt::RightButton, 1}, {Qt::MiddleButton, 9}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(controller.bindings[i].button, bindings[i].first) << i;
        EXPECT_EQ(controller.bindings[i].currentTool, bindings[i].second) << i;
        EXPECT_EQ(controller.bindings[i].controller, &host) << i;
    }
    for (std::uint32_t id : {2u, 3u, 4u, 5u, 6u, 7u})
        EXPECT_NE(controller.bindings[0].tools[id], nullptr) << id;
    EXPECT_NE(controller.bindings[3].tools[9], nullptr);
    // The left button has every tool of the strip beside slot 0's null tool; the inspect and
    // select bindings have theirs.
    std::vector<std::uint32_t> leftTools;
    for (std::uint32_t id = 0; id < std::size(controller.bindings[0].tools); ++id)
        if (controller.bindings[0].tools[id] != nullptr)
            leftTools.push_back(id);
    EXPECT_EQ(leftTools, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
    EXPECT_NE(controller.bindings[1].tools[8], nullptr);
    EXPECT_NE(controller.bindings[2].tools[1], nullptr);

    // A left drag through the routing turns the camera and leaves one camera undo step; the tool
    // key T, pressed mid-drag, takes effect after the button's release.
    using viewporttest::mouse;
    QMouseEvent press = mouse(QEvent::MouseButtonPress, 100, 100);
    UI::routeInputEvent(controller, &press);
    for (int step = 1; step <= 3; ++step) {
        QMouseEvent move = mouse(QEvent::MouseMove, 100 + 10 * step, 100, Qt::NoButton, Qt::LeftButton);
        UI::routeInputEvent(controller, &move);
    }
    QKeyEvent toolKey(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier);
    EXPECT_TRUE(UI::routeInputEvent(controller, &toolKey));
    EXPECT_EQ(controller.bindings[0].currentTool, 2u);
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, 130, 100, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(UI::routeInputEvent(controller, &release));
    host.endFrame();
    EXPECT_EQ(host.take("drag").size(), 6u);   // three moves (the first from its threshold crossing), two axes each
    EXPECT_EQ(host.take("undo").size(), 1u);
    EXPECT_EQ(controller.bindings[0].currentTool, 6u);
    EXPECT_TRUE(host.dragEnded.count(0));

    // The wheel moves the hovered structure's camera; the tick reaches the rotation action.
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(UI::routeInputEvent(controller, &wheel));
    host.endFrame();
    ASSERT_EQ(host.take("forward").size(), 1u);
    EXPECT_FLOAT_EQ(host.take("forward")[0].a, 4.0f);
}

namespace {

// The GUI context the queue waits for, with its font built, made current in `ui`.
ImGuiIO& startGui(UI::UserInterface& ui)
{
    ui.imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    return io;
}

} // namespace

// The queue the window hands its input to: events wait while the GUI has not yet taken in the
// ones before them, and then come one press, release or key per GUI frame (a run of moves
// together), each key with the modifiers the keys before it left held, also where the display's
// own modifier state lags behind a fast sequence.
TEST(QueuedInput, RoutesOneEventPerGuiFrameWithTheModifiersOfItsMoment)
{
    UI::UserInterface ui;
    startGui(ui);
    UI::InputController controller;
    controller.ui = &ui;
    std::vector<std::string> routed;
    std::vector<std::uint32_t> priorities;
    for (const auto& [priority, eventClass] : {std::pair{10u, InputEventClass::SceneKeyboard}, std::pair{20u, InputEventClass::SceneMouseButtons}}) {
        auto probe = std::make_unique<Probe>(priority, eventClass, priorities);
        probe->onEvent = [&routed](QEvent* e) {
            std::string name = e->type() == QEvent::MouseMove ? "move" : e->type() == QEvent::MouseButtonPress ? "press"
                             : e->type() == QEvent::MouseButtonRelease ? "release" : "";
            if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
                const auto* key = static_cast<QKeyEvent*>(e);
                name = std::string(e->type() == QEvent::KeyPress ? "down " : "up ") + (key->key() == Qt::Key_Control ? "Ctrl" : "S")
                       + (key->modifiers().testFlag(Qt::ControlModifier) ? " with Ctrl" : "");
            }
            routed.push_back(name);
        };
        controller.addInputAction(std::move(probe));
    }
    const auto guiFrame = [] {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::Render();
    };
    guiFrame();
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, none = Qt::NoModifier;
    for (int i = 0; i < 2; ++i)
        controller.queueInput(mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton));
    controller.queueInput(mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton));
    for (int i = 0; i < 2; ++i)
        controller.queueInput(mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton));
    controller.queueInput(mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton));
    // Ctrl, then S reported without it (the display's state lagging), Ctrl up, then S up
    // reported with it: the order of the keys decides.
    controller.queueInput(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, ctrl));
    controller.queueInput(QKeyEvent(QEvent::KeyPress, Qt::Key_S, none));
    controller.queueInput(QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, none));
    controller.queueInput(QKeyEvent(QEvent::KeyRelease, Qt::Key_S, ctrl));
    std::vector<std::vector<std::string>> frames;
    for (int frame = 0; frame < 12 && controller.inputQueued(); ++frame) {
        routed.clear();
        EXPECT_TRUE(controller.routeQueuedInput());
        EXPECT_FALSE(controller.routeQueuedInput()) << "a second routing before the GUI frame";
        frames.push_back(routed);
        // An event the GUI still has to take in holds the queue back for a frame.
        if (frame == 0) {
            ImGuiExt::AddMouseButtonEvent(ImGuiMouseButton_Middle, true);
            ImGuiExt::AddMouseButtonEvent(ImGuiMouseButton_Middle, false);
            guiFrame();
            EXPECT_FALSE(controller.routeQueuedInput());
        }
        guiFrame();
    }
    const std::vector<std::vector<std::string>> expected = {
        {"move", "move"}, {"press"}, {"move", "move"}, {"release"},
        {"down Ctrl with Ctrl"}, {"down S with Ctrl"}, {"up Ctrl"}, {"up S"}};
    EXPECT_EQ(frames, expected);

    // A focus loss forgets a held modifier whose release went to another window.
    controller.queueInput(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, ctrl));
    controller.queueInput(QFocusEvent(QEvent::FocusOut));
    controller.queueInput(QKeyEvent(QEvent::KeyPress, Qt::Key_S, none));
    routed.clear();
    for (int frame = 0; frame < 4 && controller.inputQueued(); ++frame) {
        controller.routeQueuedInput();
        guiFrame();
    }
    EXPECT_EQ(routed, (std::vector<std::string>{"down Ctrl with Ctrl", "down S"}));
    ImGuiExt::DiscardInputEvents(ui.imgui);
    ImGui::DestroyContext(ui.imgui);
    ui.imgui = nullptr;
}

namespace {

struct RotationCount {
    int right = 0;
    void onRight(CameraRotateRightEvent&) { ++right; }
};

} // namespace

// A burst that a slow frame let pile up goes through in one routing pass as far as it changes
// nothing the next events' way depends on: wheel notches over the view and a held arrow's
// repeats (camera steps), then the press after them, whose release waits for the GUI to take the
// press in. A key let go takes its repeats still queued with it, and typing keys reach a text
// field together, up to the Return that ends the edit.
TEST(QueuedInput, ABurstOfCameraStepsOrTypingGoesThroughInOneFrame)
{
    auto owned = std::make_unique<viewporttest::FakeHost>();
    viewporttest::FakeHost& host = *owned;
    Tolmerand::Vulkan::VulkanContext context;
    UI::UserInterface ui(&context);
    ImGuiIO& io = startGui(ui);
    Tolmerand::Vulkan::VulkanWindow window(&context);
    UI::InputController controller;
    UI::createInputActions(controller, context, ui, window, std::move(owned));
    host.chosenTools = &controller.bindings[0];
    RotationCount rotations;
    host.d.sink<CameraRotateRightEvent>().connect<&RotationCount::onRight>(rotations);
    const auto guiFrame = [] {
        ImGuiExt::ApplyInputEvents();
        ImGui::NewFrame();
        ImGui::Render();
    };
    const auto key = [](QEvent::Type type, int code, bool repeat, const QString& text = {}) {
        return QKeyEvent(type, code, Qt::NoModifier, text, repeat);
    };
    const auto holdRight = [&](int repeats) {
        controller.queueInput(key(QEvent::KeyPress, Qt::Key_Right, false));
        for (int i = 0; i < repeats; ++i) {
            controller.queueInput(key(QEvent::KeyRelease, Qt::Key_Right, true));
            controller.queueInput(key(QEvent::KeyPress, Qt::Key_Right, true));
        }
    };
    const auto pending = [&] { return controller.queuedCount() - controller.routedCount(); };
    guiFrame();

    const QWheelEvent notch(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
    for (int i = 0; i < 10; ++i)
        controller.queueInput(notch);
    holdRight(4);
    controller.queueInput(viewporttest::mouse(QEvent::MouseButtonPress, 100, 100));
    controller.queueInput(viewporttest::mouse(QEvent::MouseButtonRelease, 100, 100, Qt::LeftButton, Qt::NoButton));
    EXPECT_TRUE(controller.routeQueuedInput());
    host.endFrame();
    EXPECT_EQ(host.take("backward").size(), 10u);
    EXPECT_EQ(rotations.right, 5);
    EXPECT_EQ(pending(), 1u) << "the release went with the press, or the press waited";
    for (int frame = 0; frame < 4 && controller.inputQueued(); ++frame) {
        guiFrame();
        controller.routeQueuedInput();
    }
    EXPECT_EQ(pending(), 0u);

    // Right let go while its repeats wait: one turn, its release's undo step, no more.
    guiFrame();
    holdRight(6);
    controller.queueInput(key(QEvent::KeyRelease, Qt::Key_Right, false));
    host.recorded.clear();
    EXPECT_TRUE(controller.routeQueuedInput());
    host.endFrame();
    EXPECT_EQ(rotations.right, 6);
    EXPECT_EQ(host.take("undo").size(), 1u);
    EXPECT_EQ(pending(), 0u);

    // A text field has the keyboard: "ab" and the Return go in one pass, the key after waits.
    for (int frame = 0; frame < 4; ++frame)
        guiFrame();
    io.WantTextInput = true;
    host.textInput = true;
    for (const auto& [code, text] : {std::pair{Qt::Key_A, "a"}, std::pair{Qt::Key_B, "b"}}) {
        controller.queueInput(key(QEvent::KeyPress, code, false, QString::fromLatin1(text)));
        controller.queueInput(key(QEvent::KeyRelease, code, false));
    }
    controller.queueInput(key(QEvent::KeyPress, Qt::Key_Return, false, QStringLiteral("\r")));
    controller.queueInput(key(QEvent::KeyPress, Qt::Key_C, false, QStringLiteral("c")));
    EXPECT_TRUE(controller.routeQueuedInput());
    EXPECT_EQ(pending(), 1u);
    EXPECT_EQ(rotations.right, 6) << "a typed key reached the scene";

    ImGuiExt::DiscardInputEvents(ui.imgui);
    ImGui::DestroyContext(ui.imgui);
    ui.imgui = nullptr;
}
