// The scene mouse actions of the input routing: drag and click per binding, the wheel, and the
// timed step of the continuous rotation.
#pragma once

#include <cstdint>                              // the Qt button bit

#include "ui/viewport/MouseButtonBinding.h"     // MouseButtonBinding, MouseInputHost
#include "ui/viewport/InputAction.h"     // InputAction

namespace Tolmerand::UI {

// Press, drag and release of the binding's button as a drag of its current tool (scene mouse buttons).
class MouseDragAction final : public InputAction {
public:
    // Priorities 20 to 23, one per binding.
    explicit MouseDragAction(MouseButtonBinding* binding, std::uint32_t priority = 20);
    bool handleEvent(QEvent* event) override;

    MouseButtonBinding* const binding;
    const std::uint32_t button;
};

// Press and release of the binding's button as a click of its current tool (scene mouse buttons).
class MouseClickAction final : public InputAction {
public:
    // Priorities 50 to 53, one per binding.
    explicit MouseClickAction(MouseButtonBinding* binding, std::uint32_t priority = 50);
    bool handleEvent(QEvent* event) override;

    MouseButtonBinding* const binding;
    const std::uint32_t button;
};

// The wheel moves the hovered structure's camera forward or back, or pans it (scene wheel).
class MouseWheelAction final : public InputAction {
public:
    explicit MouseWheelAction(MouseInputHost* host, std::uint32_t priority = 54);
    bool handleEvent(QEvent* event) override;

    MouseInputHost* const host;
};

// The 16 ms tick: one continuous-rotation step for every structure (timed; the event is null).
class SceneRotationAction final : public InputAction {
public:
    explicit SceneRotationAction(MouseInputHost* host, std::uint32_t priority = 70);
    bool handleEvent(QEvent* event) override;

    MouseInputHost* const host;
};

}  // namespace Tolmerand::UI
