// The selection tool: a click changes the selection of the object under the cursor (with Ctrl its
// whole molecule); a drag draws a rectangle over the render view and selects what lies inside it
// on release. One instance on the left button (chosen from the tool table), one on the right.
#pragma once

#include <cstdint>                   // tool ids
#include <memory>                    // std::weak_ptr

#include "ui/viewport/MouseTool.h"   // MouseTool, PixelPosition

namespace Tolmerand::UI {

class MouseButtonBinding;

class SelectTool final : public MouseTool {
public:
    explicit SelectTool(MouseButtonBinding* binding);

    bool dragBegin(QMouseEvent* event) override;   // always false: later actions see the press
    bool drag(QMouseEvent* event) override;        // always false
    // True after a rectangle, or the click rule's answer on the left button.
    bool dragEnd(QMouseEvent* event) override;
    void activate(std::uint32_t newTool) override;
    void deactivate(std::uint32_t newTool) override;

    MouseButtonBinding* const binding;
    std::weak_ptr<Vulkan::RenderView> renderView;
    PixelPosition startCursor;
    PixelPosition currentCursor;
    bool dragging = false;

private:
    MouseInputHost& host() const;
    void reset();
    bool clickRule();
    bool armed_ = false;
};

}  // namespace Tolmerand::UI
