// What the window hands its input, its timer ticks and the end of each UI frame to: the
// viewport's input actions (ui/viewport/ViewportController implements it).
#pragma once

class QEvent;

namespace Tolmerand::Vulkan {

class WindowInput {
public:
    virtual ~WindowInput() = default;

    // Input routing of one mouse, wheel or keyboard event; true when an action took it.
    virtual bool routeInput(QEvent* event, bool keyboard) = 0;
    // The 16 ms timer tick.
    virtual void tick() = 0;
    // Empties the per-frame flags once the UI draw data are finished.
    virtual void clearFrameFlags() = 0;
};

} // namespace Tolmerand::Vulkan
