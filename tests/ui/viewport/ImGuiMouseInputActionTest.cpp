// The GUI's mouse action: buttons, cursor clamping, wheel signs, and which moves stop at the GUI
// or move the focused view's hover cursor.
#include "ui/viewport/ImGuiMouseInputAction.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <QMouseEvent>

#include "render/RenderView.h"
#include "ui/core/UserInterface.h"
#include "imgui_ext/InputQueue.h"
#include "ui/viewport/InputController.h"
#include "vulkan/VulkanContext.h"

namespace UI = Tolmerand::UI;
namespace Vk = Tolmerand::Vulkan;

namespace {

// Drives the mouse action with synthetic Qt events and reads the outcome in ImGuiIO and in a
// view's hover cursor. Each test gets a fresh fixture, whose SetUp creates the GUI context and
// wires the controller to the surface extent, the UI and the view. Events mostly go through send,
// which applies the queue after the action has run, so io is current when it returns. Tests set
// ui.guiWantsMouse by hand to choose whether the GUI claims an event.
struct GuiMouse : testing::Test {
    void SetUp() override
    {
        ui.imgui = ImGui::CreateContext();
        context.surface.extent = {200, 100};
        controller.application = &context;
        controller.ui = &ui;
        view = std::make_shared<Vk::RenderView>(&context, 1);
        controller.focusedRenderView = [this] { return view; };
    }
    void TearDown() override
    {
        ImGuiExt::DiscardInputEvents(ui.imgui);
        ImGui::DestroyContext(ui.imgui);
        ui.imgui = nullptr;
    }
    // Routes the event and applies the queue as the next frame would (twice: the trickle may
    // keep a move apart from a button change).
    bool send(QEvent& event)
    {
        const bool handled = action.handleEvent(&event);
        ImGuiExt::ApplyInputEvents();
        ImGuiExt::ApplyInputEvents();
        return handled;
    }
    // As in Qt, button is the one that changed and buttons are those held after the event, so a
    // release leaves its own button out of buttons.
    QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        return QMouseEvent(type, at, at, button, buttons, Qt::NoModifier);
    }
    // Members are destroyed in reverse order, so the action goes before the controller it points
    // to.
    Vk::VulkanContext context;
    UI::UserInterface ui;
    UI::InputController controller;
    UI::ImGuiMouseInputAction action{&controller, 30};
    std::shared_ptr<Vk::RenderView> view;
};

} // namespace

TEST_F(GuiMouse, ButtonsGoDownTogetherAndUpOneByOne)
{
    ImGuiIO& io = ImGui::GetIO();
    // Only the right button is named as changed, yet both must go down: a press takes its state
    // from the held set.
    QMouseEvent press = mouse(QEvent::MouseButtonPress, {5, 6}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_FALSE(send(press)); // the GUI did not want the mouse in this frame
    EXPECT_TRUE(io.MouseDown[ImGuiMouseButton_Left]);
    EXPECT_TRUE(io.MouseDown[ImGuiMouseButton_Right]);
    EXPECT_FALSE(io.MouseDown[ImGuiMouseButton_Middle]);
    EXPECT_EQ(io.MousePos.x, 5.0f);

    ui.guiWantsMouse = true;
    QMouseEvent release = mouse(QEvent::MouseButtonRelease, {5, 6}, Qt::LeftButton, Qt::RightButton);
    release.ignore();
    EXPECT_TRUE(send(release));
    EXPECT_TRUE(release.isAccepted());
    EXPECT_FALSE(io.MouseDown[ImGuiMouseButton_Left]);
    EXPECT_TRUE(io.MouseDown[ImGuiMouseButton_Right]);

    // Extra buttons are not passed on; a double click is nobody's here.
    QMouseEvent extra = mouse(QEvent::MouseButtonPress, {5, 6}, Qt::ExtraButton1, Qt::ExtraButton1);
    send(extra);
    EXPECT_FALSE(io.MouseDown[3]);
    // guiWantsMouse is still true, so the refusal comes from the event's type.
    QMouseEvent twice = mouse(QEvent::MouseButtonDblClick, {5, 6}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(action.handleEvent(&twice));
}

TEST_F(GuiMouse, CursorIsClampedToTheSwapchainExtent)
{
    // The upper bound is the extent itself, not one less: 250.7 becomes 200 and 130 becomes 100.
    // Inside the range the fraction is dropped rather than rounded, so 12.9 becomes 12.
    const struct {
        QPointF at;
        float x, y;
    } cases[] = {{{-4, -9}, 0, 0}, {{250.7, 130}, 200, 100}, {{12.9, 7.2}, 12, 7}};
    ImGuiIO& io = ImGui::GetIO();
    for (const auto& c : cases) {
        QMouseEvent move = mouse(QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
        send(move);
        EXPECT_EQ(io.MousePos.x, c.x) << c.at.x();
        EXPECT_EQ(io.MousePos.y, c.y) << c.at.y();
    }
}

TEST_F(GuiMouse, WheelSendsSignsAndStopsOnlyWhenTheGuiWantsTheMouse)
{
    ImGuiIO& io = ImGui::GetIO();
    // Only the direction counts, not the distance: -360 gives -1 and 15 gives 1.
    const struct {
        QPoint delta;
        float x, y;
    } cases[] = {{{0, 120}, 0, 1}, {{0, -360}, 0, -1}, {{15, 0}, 1, 0}, {{-120, 0}, -1, 0}};
    for (const auto& c : cases) {
        // ImGui adds wheel input up and no frame runs here to clear it; without this reset the
        // second case would read 1 - 1 = 0.
        io.MouseWheel = io.MouseWheelH = 0.0f;
        QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), c.delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        EXPECT_FALSE(send(wheel));
        EXPECT_EQ(io.MouseWheelH, c.x);
        EXPECT_EQ(io.MouseWheel, c.y);
    }
    ui.guiWantsMouse = true;
    QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(send(wheel));
}

TEST_F(GuiMouse, MovesOverTheSceneMoveTheHoverCursorOnly)
{
    QMouseEvent first = mouse(QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(send(first));
    EXPECT_EQ(view->hoverCursor.x, 40);
    EXPECT_EQ(view->hoverCursor.previousX, 0);
    EXPECT_TRUE(view->hoverCursor.moved);
    // Sending the same place again still shifts the old position into the previous one, so
    // previousY goes from its earlier value to 30 while moved drops to false.
    EXPECT_FALSE(send(first));
    EXPECT_FALSE(view->hoverCursor.moved); // the same place again
    EXPECT_EQ(view->hoverCursor.previousY, 30);

    ui.guiWantsMouse = true;
    QMouseEvent overGui = mouse(QEvent::MouseMove, {90, 60}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(send(overGui));
    // The view keeps 40 from the earlier move while the GUI's own cursor goes on to 90.
    EXPECT_EQ(view->hoverCursor.x, 40);
    EXPECT_EQ(ImGui::GetIO().MousePos.x, 90.0f);

    // Without a GUI context nothing is handled.
    ImGuiContext* gui = ui.imgui;
    ui.imgui = nullptr;
    EXPECT_FALSE(action.handleEvent(&overGui));
    // TearDown needs the pointer back to empty the queue and destroy the context.
    ui.imgui = gui;
}
