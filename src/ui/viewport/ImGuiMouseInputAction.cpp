/*
 * Feeds mouse events to the GUI queue and lets the rest of the routing list have them only if the
 * GUI does not want the mouse. Positions are first converted to framebuffer pixels, so the GUI and
 * the hover cursor share the same coordinates. The GUI is told of every move, press, release and
 * wheel step even when the event then passes on to the scene.
 */
#include "ui/viewport/ImGuiMouseInputAction.h"

#include <imgui.h>        // ImGui::SetCurrentContext, ImGuiMouseButton_*
#include <QMouseEvent>    // QMouseEvent, QWheelEvent

#include "render/RenderView.h"              // RenderView::hoverCursor
#include "ui/core/UserInterface.h"               // UserInterface: the GUI context, its want-capture copy
#include "imgui_ext/InputQueue.h"        // ImGuiExt::Add…Event
#include "ui/viewport/CursorPosition.h"     // cursorPixelPosition, clampToViewportExtent
#include "ui/viewport/InputController.h"    // InputController
#include "vulkan/VulkanContext.h"           // VulkanContext: swapchain extent, window
#include "vulkan/VulkanWindow.h"            // VulkanWindow: device pixel ratio

namespace Tolmerand::UI {

namespace {

struct GuiButton {
    Qt::MouseButton qt;
    int gui;
};
// In the order they are sent.
constexpr GuiButton kGuiButtons[] = {
    {Qt::LeftButton, ImGuiMouseButton_Left},
    {Qt::RightButton, ImGuiMouseButton_Right},
    {Qt::MiddleButton, ImGuiMouseButton_Middle},
};

// Without a context there is neither a ratio nor an extent, so the position is only truncated;
// with a context but no window the ratio is 1 and the extent still limits it.
PixelPosition guiCursor(const InputController& controller, const QMouseEvent& event)
{
    const Vulkan::VulkanContext* context = controller.application;
    if (context == nullptr)
        return cursorPixelPosition(event.position(), 1.0f);
    const float ratio = context->window != nullptr ? context->window->pixelRatioTracker.devicePixelRatio : 1.0f;
    return clampToViewportExtent(cursorPixelPosition(event.position(), ratio), context->surface.extent.width,
                                 context->surface.extent.height);
}

void sendCursor(PixelPosition p) { ImGuiExt::AddMousePosEvent(static_cast<float>(p.x), static_cast<float>(p.y)); }

// Reduces a wheel delta to one step per event whatever its size: 120 and 240 both give 1, -30
// gives -1 and 0 stays 0.
float sign(int value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }

bool answer(QEvent* event, bool wanted)
{
    if (wanted)
        event->accept();
    return wanted;
}

void moveHoverCursor(InputController& controller, PixelPosition p)
{
    if (!controller.focusedRenderView)
        return;
    // The shared pointer keeps the view alive while its cursor is updated.
    const std::shared_ptr<Vulkan::RenderView> view = controller.focusedRenderView();
    if (view == nullptr)
        return;
    Vulkan::HoverCursor& cursor = view->hoverCursor;
    // The old position must be saved before it is overwritten, because moved compares the two. A
    // move that stays within one pixel, say from 10.2 to 10.6 at ratio 1, leaves moved false.
    cursor.previousX = cursor.x;
    cursor.previousY = cursor.y;
    cursor.x = p.x;
    cursor.y = p.y;
    cursor.moved = cursor.x != cursor.previousX || cursor.y != cursor.previousY;
}

} // namespace

bool ImGuiMouseInputAction::handleEvent(QEvent* event)
{
    if (event == nullptr || controller == nullptr || controller->ui == nullptr || controller->ui->imgui == nullptr)
        return false;
    ImGui::SetCurrentContext(controller->ui->imgui);
    const bool wanted = controller->ui->guiWantsMouse;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        const bool press = event->type() == QEvent::MouseButtonPress;
        // The cursor is queued before the buttons so that the GUI applies the click at the event's
        // own position.
        sendCursor(guiCursor(*controller, *mouse));
        // The event's whole button mask is used, not just the button that changed. Pressing right
        // while left is held sends both as down and nothing for middle; releasing right then sends
        // right and middle as up and leaves left alone.
        for (const GuiButton& button : kGuiButtons) {
            const bool held = mouse->buttons().testFlag(button.qt);
            if (press && held)
                ImGuiExt::AddMouseButtonEvent(button.gui, true);
            else if (!press && !held)
                ImGuiExt::AddMouseButtonEvent(button.gui, false);
        }
        return answer(event, wanted);
    }
    case QEvent::MouseMove: {
        const PixelPosition p = guiCursor(*controller, *static_cast<const QMouseEvent*>(event));
        sendCursor(p);
        // While the GUI wants the mouse, the view's hover cursor keeps its last position.
        if (wanted)
            return answer(event, true);
        // The move is left unhandled, so later actions are offered it too.
        moveHoverCursor(*controller, p);
        return false;
    }
    case QEvent::Wheel: {
        const QPoint delta = static_cast<const QWheelEvent*>(event)->angleDelta();
        ImGuiExt::AddMouseWheelEvent(sign(delta.x()), sign(delta.y()));
        return answer(event, wanted);
    }
    default: return false;
    }
}

} // namespace Tolmerand::UI
