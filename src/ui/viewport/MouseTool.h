// The mouse tool interface of the 3D view: the six event operations and two activation operations
// that a binding forwards its button's events to, the tool ids, the tool table the menus and tool
// bar show, and the cursor-pixel helpers every tool measures with.
#pragma once

#include <array>        // the tool table
#include <cstdint>      // ids and pixel positions
#include <functional>   // visiting every structure
#include <memory>       // std::weak_ptr
#include <mutex>        // the dispatcher mutex (recursive, as the application holds it)

#include "ui/viewport/CursorPosition.h"   // PixelPosition
#include "ui/viewport/InputAction.h"      // Interaction, MouseButtonIndex
#include "ecs/Dispatcher.h"   // entt::dispatcher

class QMouseEvent;
class QWheelEvent;
class Structure;
class RendererFeatureSet;
namespace Tolmerand::Vulkan { class RenderView; }

namespace Tolmerand::UI {

enum class MouseToolId : std::uint32_t {
    None = 0,
    SelectObjects = 1,
    RotateCamera = 2,
    RollHorizontal = 3,
    RollVertical = 4,
    RollCamera = 5,
    PanCamera = 6,
    ZoomCamera = 7,
    Inspect = 8,
    Focus = 9,
    MoveObjects = 10,
    DrawOnScreen = 11,
    Measure = 12,
    ExpandAtoms = 13,
    DeleteObjects = 14,
};

// Qt cursor shapes the drag tools ask for.
enum class ToolCursor : std::uint32_t { Arrow = 0, VerticalResize = 5, HorizontalResize = 6, OpenHand = 17, ClosedHand = 18 };

// What the tools, bindings and mouse actions need of the input routing and the application:
// the smallest surface, so that they can be driven by synthetic events in tests. The routing
// owns the real one.
class MouseInputHost {
public:
    virtual ~MouseInputHost() = default;

    virtual std::int32_t extentWidth() const = 0;    // swapchain extent, pixels
    virtual std::int32_t extentHeight() const = 0;
    virtual double devicePixelRatio() const = 0;
    virtual bool interactionEnabled(Interaction id) const = 0;
    virtual bool sceneMouseChannelOpen() const = 0;   // input channel 2
    virtual void setButtonIndexPressed(MouseButtonIndex index, bool pressed) = 0;
    virtual void addDragEndedButton(MouseButtonIndex index) = 0;
    // The GUI's own input: where the cursor is, and a button release it must not miss.
    virtual void guiMousePosition(std::int32_t x, std::int32_t y) = 0;
    virtual void guiMouseButtonReleased(MouseButtonIndex index) = 0;
    // The GUI's current cursor is one of its five resize cursors.
    virtual bool guiCursorIsResize() const = 0;
    // Some document holds a live structure.
    virtual bool hasStructures() const = 0;
    // The structure of the render view under the mouse; empty when there is none or it is being
    // destroyed.
    virtual std::weak_ptr<Structure> hoveredViewportStructure() const = 0;
    // The render view of the scene viewport under the mouse (the view of hoveredViewportStructure);
    // empty when there is none. The selection tool's rectangle belongs to it.
    virtual std::weak_ptr<Vulkan::RenderView> hoveredRenderView() const { return {}; }
    // The current document's active structure.
    virtual std::weak_ptr<Structure> activeStructure() const = 0;
    // Every structure of every document, for the continuous rotation.
    virtual void forEachStructure(const std::function<void(const std::weak_ptr<Structure>&)>& visit) const = 0;
    virtual const RendererFeatureSet& rendererFeatures() const = 0;
    virtual entt::dispatcher& dispatcher() = 0;
    virtual std::recursive_mutex& dispatcherMutex() = 0;   // held while enqueuing

    // Enqueues under the dispatcher mutex: delivered at the end of the frame.
    template<typename Event>
    void enqueue(Event event)
    {
        std::lock_guard hold(dispatcherMutex());
        dispatcher().enqueue(std::move(event));
    }
};

class MouseButtonBinding;

// Slot order as the bindings call them; every default answers false or does nothing.
class MouseTool {
public:
    explicit MouseTool(MouseToolId id) : toolId(static_cast<std::uint32_t>(id)) {}
    virtual ~MouseTool() = default;

    virtual bool press(QMouseEvent* event);
    virtual bool click(QMouseEvent* event);
    virtual bool move(QMouseEvent* event);
    virtual bool dragBegin(QMouseEvent* event);
    virtual bool dragEnd(QMouseEvent* event);   // true: a drag was in progress
    virtual bool drag(QMouseEvent* event);
    virtual void activate(std::uint32_t newTool);
    virtual void deactivate(std::uint32_t newTool);

    const std::uint32_t toolId;
};

// Tool 0 of every binding: nothing answers true.
class NullMouseTool final : public MouseTool {
public:
    NullMouseTool() : MouseTool(MouseToolId::None) {}
};

struct MouseToolInfo {
    const char* label;
    const char* shortcut;
    char32_t icon;   // a code point of the icon font merged into UI font 0
    MouseToolId id;
    const char* tooltip;
};
// The ten rows of the viewport's tool bar and the object context menu, in their order.
extern const std::array<MouseToolInfo, 10> kMouseToolInfo;

// Ctrl and Shift as the immediate-mode GUI sees them in the current frame; both false without a
// GUI context.
struct GuiModifiers {
    bool ctrl = false;
    bool shift = false;
};
GuiModifiers guiModifiers();

// The event's first point times the device pixel ratio, truncated toward zero; (0, 0) for null.
PixelPosition cursorPixelPosition(const QMouseEvent* event, double devicePixelRatio);
// x clamped to [0, width] and y to [0, height] of the swapchain extent.
PixelPosition clampToViewportExtent(const MouseInputHost& host, PixelPosition position);

}  // namespace Tolmerand::UI
