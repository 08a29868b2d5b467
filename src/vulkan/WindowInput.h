// What the window hands its input, its timer ticks and the end of each UI frame to: the
// viewport's input actions (ui/viewport/ViewportController implements it).
#pragma once

class QEvent;

namespace Tolmerand::Vulkan {

class WindowInput {
public:
    virtual ~WindowInput() = default;

    // Keeps a copy of one mouse, wheel or keyboard event for routing before a later frame: an
    // event is routed only once the interface has taken in the ones before it.
    virtual void queueInput(const QEvent& event) = 0;
    // Before a frame, with no frame in flight: routes the queued events the interface is ready
    // for; true when it routed any.
    virtual bool routeQueuedInput() = 0;
    // Whether events still wait for routing (each needs frames to come).
    virtual bool inputQueued() const = 0;
    // The 16 ms timer tick.
    virtual void tick() = 0;
    // Empties the per-frame flags once the UI draw data are finished.
    virtual void clearFrameFlags() = 0;
};

} // namespace Tolmerand::Vulkan
