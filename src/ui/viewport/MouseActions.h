// The scene mouse actions of the input routing: drag and click per binding, the wheel, and the
// timed step of the continuous rotation.
#pragma once

#include <cstdint>                              // the Qt button bit

#include "ui/viewport/MouseButtonBinding.h"     // MouseButtonBinding, MouseInputHost
#include "ui/viewport/ViewportController.h"     // InputAction

namespace Tolmerand::UI {

// Press, drag and release of the binding's button as a drag of its current tool (class 3).
class MouseDragAction final : public InputAction {
public:
    explicit MouseDragAction(MouseButtonBinding* binding);
    bool handleEvent(QEvent* event) override;

    MouseButtonBinding* const binding;
    const std::uint32_t button;
};

// Press and release of the binding's button as a click of its current tool (class 3).
class MouseClickAction final : public InputAction {
public:
    explicit MouseClickAction(MouseButtonBinding* binding);
    bool handleEvent(QEvent* event) override;

    MouseButtonBinding* const binding;
    const std::uint32_t button;
};

// The wheel moves the hovered structure's camera forward or back, or pans it (class 4).
class MouseWheelAction final : public InputAction {
public:
    explicit MouseWheelAction(MouseInputHost* host);
    bool handleEvent(QEvent* event) override;

    MouseInputHost* const host;
};

// The 16 ms tick: one continuous-rotation step for every structure (class 7; the event is null).
class SceneRotationAction final : public InputAction {
public:
    explicit SceneRotationAction(MouseInputHost* host);
    bool handleEvent(QEvent* event) override;

    MouseInputHost* const host;
};

}  // namespace Tolmerand::UI
