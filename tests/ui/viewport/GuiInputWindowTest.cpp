// Input from the X server through the window's routing into the GUI: xdotool clicks a checkbox,
// types into a text field and turns the wheel over a scrolling region, with threaded recording
// on and off; the scene actions behind the GUI see none of what the GUI takes.
#include <gtest/gtest.h>
#include <imgui.h>

#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/core/ImGuiLayer.h"
#include "ui/core/UserInterface.h"
#include "ui/viewport/InputController.h"
#include "vulkan/VulkanTestHost.h"

namespace UI = Tolmerand::UI;
namespace Vk = Tolmerand::Vulkan;

namespace {

// A window with a checkbox, a text field and a scrolling child, recording where they are.
class InputTestWindow final : public UI::ImGuiLayer {
public:
    explicit InputTestWindow(UI::ImGuiLayerStack* owner) : ImGuiLayer(owner, 9001, 100) { visible = true; }
    void draw() override
    {
        ImGui::SetNextWindowPos(ImVec2(40, 40), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(360, 320), ImGuiCond_Always);
        ImGui::Begin("Input test");
        ImGui::Checkbox("Check", &checked);
        checkbox = centre();
        ImGui::InputText("Field", text, sizeof(text));
        field = centre();
        ImGui::BeginChild("Lines", ImVec2(0, 150), true);
        for (int i = 0; i < 100; ++i)
            ImGui::Text("Line %d", i);
        scrollY = ImGui::GetScrollY();
        ImGui::EndChild();
        region = centre();
        ImGui::End();
        ++frames;
    }
    static ImVec2 centre()
    {
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        return ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    }

    bool checked = false;
    char text[64] = {};
    float scrollY = 0.0f;
    ImVec2 checkbox, field, region;
    int frames = 0;
};

// What the scene actions behind the GUI would get: keys (the shortcut action's class, 60) and
// mouse events (the wheel action's class, 54).
struct SceneProbe : UI::InputAction {
    SceneProbe(std::uint32_t priority, UI::InputEventClass c) : InputAction(nullptr, priority, c) {}
    bool handleEvent(QEvent* event) override
    {
        types.push_back(event->type());
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    std::vector<QEvent::Type> types;
    std::vector<int> keys;
    int count(QEvent::Type type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
};

bool haveTool(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

void xdotool(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(' ').toStdString();
}

class GuiInputWindow : public testing::TestWithParam<bool> {};

} // namespace

TEST_P(GuiInputWindow, ClicksTextAndWheelReachTheGuiAndStopThere)
{
    if (!haveTool("xdotool") || !haveTool("import"))
        GTEST_SKIP() << "xdotool and ImageMagick are needed (scripts/setup installs them)";
    Vk::VulkanSettings settings;
    settings.enableThreadedRecording = GetParam();
    QuorvinTest::VulkanTestHost host(settings, false);
    UI::InputController controller;
    SceneProbe* shortcuts = nullptr;
    SceneProbe* wheel = nullptr;
    host.context.hooks.createInputActions = [&] {
        UI::createInputActions(controller, host.context, host.userInterface, *host.window);
        auto keyProbe = std::make_unique<SceneProbe>(60, UI::InputEventClass::SceneKeyboard);
        auto mouseProbe = std::make_unique<SceneProbe>(54, UI::InputEventClass::SceneWheel);
        shortcuts = keyProbe.get();
        wheel = mouseProbe.get();
        controller.addInputAction(std::move(keyProbe));
        controller.addInputAction(std::move(mouseProbe));
    };
    auto owned = std::make_unique<InputTestWindow>(&host.userInterface.layers);
    InputTestWindow* window = owned.get();
    host.userInterface.layers.addPendingLayer(std::move(owned));
    ASSERT_TRUE(host.bringUp());
    ASSERT_EQ(host.window->viewportController, &controller);
    host.window->setPosition(0, 0);
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return window->frames > 5; }));
    const QString id = QString::number(host.window->winId());
    const auto settle = [&](int frames) {
        const int until = window->frames + frames;
        QuorvinTest::processUntil([&] { return window->frames >= until; });
    };
    const auto moveTo = [&](ImVec2 p) {
        xdotool({"mousemove", "--window", id, QString::number(static_cast<int>(p.x)), QString::number(static_cast<int>(p.y))});
        settle(4);
    };
    QTemporaryDir shots;
    const auto screenshot = [&](const QString& name) {
        const QString path = shots.filePath(name);
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {"-window", id, path}), 0);
        return QImage(path);
    };

    // The checkbox: a click toggles it, and the screenshot shows the change.
    moveTo(window->checkbox);
    const QImage before = screenshot("before.png");
    const int sceneMouseBefore = static_cast<int>(wheel->types.size());
    xdotool({"click", "1"});
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return window->checked; }, 5000));
    settle(4);
    const QImage after = screenshot("after.png");
    ASSERT_FALSE(before.isNull());
    ASSERT_EQ(before.size(), after.size());
    const QRect box(static_cast<int>(window->checkbox.x) - 30, static_cast<int>(window->checkbox.y) - 8, 24, 16);
    EXPECT_NE(before.copy(box), after.copy(box));
    EXPECT_EQ(wheel->count(QEvent::MouseButtonPress), 0) << "a press the GUI took went on to the scene";
    EXPECT_EQ(static_cast<int>(wheel->types.size()), sceneMouseBefore);

    // The text field: é arrives as U+00E9, and W while typing never reaches the shortcuts. Without
    // a window manager the window is given the keyboard focus by hand.
    xdotool({"windowfocus", "--sync", id});
    moveTo(window->field);
    xdotool({"click", "1"});
    settle(4);
    // xdotool binds a spare key code to é only while it types, so the window must read the key
    // while xdotool still runs: the event loop keeps going meanwhile.
    QProcess typing;
    typing.start(QStringLiteral("xdotool"), {"type", "--delay", "400", "\u00e9"});
    ASSERT_TRUE(typing.waitForStarted());
    QuorvinTest::processUntil([&] { return typing.state() == QProcess::NotRunning; }, 10000);
    EXPECT_EQ(typing.exitCode(), 0);
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return window->text[0] != '\0'; }, 5000))
        << "keys the shortcuts saw: " << shortcuts->keys.size() << ", text input wanted: " << ImGui::GetIO().WantTextInput;
    EXPECT_EQ(std::string(window->text), "\u00e9");
    xdotool({"key", "w"});
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return std::string(window->text) == "\u00e9w"; }, 5000));
    EXPECT_TRUE(shortcuts->keys.empty()) << "first key the shortcuts saw: " << shortcuts->keys.front();

    // The wheel over the scrolling child scrolls it and goes no further.
    moveTo(window->region);
    for (int i = 0; i < 3; ++i) {
        xdotool({"click", "5"});
        settle(2);
    }
    ASSERT_TRUE(QuorvinTest::processUntil([&] { return window->scrollY > 0.0f; }, 5000));
    settle(4);
    EXPECT_EQ(wheel->count(QEvent::Wheel), 0) << "a wheel turn over the GUI went on to the scene";

    UI::waitForUiWorker(host.userInterface); // returns at once whether or not a worker runs
    host.window->viewportController = nullptr;
}

INSTANTIATE_TEST_SUITE_P(ThreadedRecording, GuiInputWindow, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });
