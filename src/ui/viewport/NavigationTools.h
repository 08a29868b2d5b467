// The navigation tools of the 3D view: rotate, roll, pan and zoom the camera of the structure under
// the cursor by dragging (each drag one camera undo step, at its end), and focus the object under
// the cursor with a click. They post camera events; the view commands change the camera.
#pragma once

#include <cstdint>                           // tool ids
#include <memory>                            // std::weak_ptr

#include "kernel/crystal/LinearAlgebra.h"    // Vec3f
#include "ui/viewport/MouseTool.h"           // MouseTool, PixelPosition, ToolCursor

namespace Tolmerand::UI {

class MouseButtonBinding;

// The drag protocol shared by the camera tools: idle, armed by a press over a structure, dragging
// once the cursor has moved more than 4 pixels in x or y.
class CameraDragTool : public MouseTool {
public:
    CameraDragTool(MouseToolId id, MouseButtonBinding* binding, ToolCursor cursor);

    bool dragBegin(QMouseEvent* event) override;
    bool drag(QMouseEvent* event) override;    // always false: later actions see the move too
    bool dragEnd(QMouseEvent* event) override;
    void activate(std::uint32_t newTool) override;
    void deactivate(std::uint32_t newTool) override;

    MouseButtonBinding* const binding;
    std::weak_ptr<Structure> structure;
    PixelPosition lastCursor;
    bool dragging = false;

protected:
    MouseInputHost& host() const;
    // One step of a running drag from lastCursor to `now`.
    virtual void step(PixelPosition now) = 0;
    // The undo step that closes a drag (queued unless the tool triggers it).
    virtual void closeDrag();
    void reset();

private:
    const ToolCursor cursor_;
    bool armed_ = false;
};

class RotateTool final : public CameraDragTool {
public:
    explicit RotateTool(MouseButtonBinding* binding);

protected:
    void step(PixelPosition now) override;
    void closeDrag() override;   // triggered: the rotate steps are applied at once too
};

// Turns about one fixed camera axis: id 3 (1, 0, 0), id 4 (0, 1, 0), id 5 (0, 0, −1).
class RollTool final : public CameraDragTool {
public:
    RollTool(MouseToolId id, MouseButtonBinding* binding);
    const Vec3f axis;

protected:
    void step(PixelPosition now) override;
};

class PanTool final : public CameraDragTool {
public:
    explicit PanTool(MouseButtonBinding* binding);

protected:
    void step(PixelPosition now) override;
    void closeDrag() override;   // only while the structure still exists
};

class ZoomTool final : public CameraDragTool {
public:
    explicit ZoomTool(MouseButtonBinding* binding);

protected:
    void step(PixelPosition now) override;
};

// A click focuses the view on the object under the cursor (binding 3, the middle button).
class FocusTool final : public MouseTool {
public:
    explicit FocusTool(MouseInputHost* host) : MouseTool(MouseToolId::Focus), host(host) {}
    bool click(QMouseEvent* event) override;

    MouseInputHost* const host;
};

}  // namespace Tolmerand::UI
