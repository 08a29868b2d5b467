// The program's only top-level window: a QWindow with a Vulkan surface that runs one frame per
// paint or update request, brings the renderer up on its first expose, queues input for the
// viewport's actions and turns the close button into the exit confirmation.
#pragma once
#include <QWindow>  // QWindow

#include "vulkan/FramePacing.h"  // FramePacing

class QTimer;

namespace Tolmerand::Vulkan {

struct VulkanContext;
class VulkanWindow;
class WindowInput;

struct PixelRatioTracker {
    VulkanWindow* window = nullptr;
    float devicePixelRatio = 1.0f;
    // False when the ratio moved by less than 0.001; else stores it, recreates the UI backend.
    bool onDevicePixelRatioChanged();
};

class VulkanWindow : public QWindow {
public:
    explicit VulkanWindow(VulkanContext* context);
    ~VulkanWindow() override = default;

    bool event(QEvent* event) override;
    QSize size() const override;
    // Sets the cursor unless the UI would override one set by other code (a mouse tool).
    void setWindowCursor(Qt::CursorShape shape, bool setByUi);
    void onTick();
    // Schedules one frame (an update request) unless one is scheduled already.
    void scheduleFrame();
    // A handed frame is over (queued from the submission thread): ends it and schedules the
    // next one as a finished frame would.
    void onFrameEnded();

    VulkanContext* context;
    PixelRatioTracker pixelRatioTracker;
    float uiScale = 0.0f;
    WindowInput* viewportController = nullptr; // the viewport's input actions (ViewportController)
    QTimer* tickTimer = nullptr;
    bool exposed = false;
    bool cursorSetByUi = false;
    FramePacing pacing;
    bool frameScheduled = false;

protected:
    void exposeEvent(QExposeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // After a frame: the next one, unless frames on demand have nothing to show.
    void scheduleNextFrame();
    // Hands a mouse, wheel, key or focus-loss event to the viewport's queue; false without one.
    bool queueInput(QEvent* event);
    // Routes what the queue may route before this frame (no frame is in flight).
    void routeQueuedInput();
    bool inputWaiting() const;
    void firstExpose();
};

// The event the submission thread posts to the window when a handed frame is over; unlike
// other events it wakes no frames of its own.
QEvent::Type frameEndedEventType();

// "UIScale" as the window uses it: 0 when unset or tiny, else clamped to 0.5 … 2.0.
float windowUiScale(float stored);

} // namespace Tolmerand::Vulkan
