// The selection rectangle of a render view as the select tool leaves it: whether it is shown,
// where it lies relative to the view, and the view's origin in window pixels.
#pragma once

#include <cstdint>   // pixel fields
#include <memory>    // std::shared_ptr

namespace Tolmerand::Vulkan { class RenderView; }

struct SelectionRectangleState {
    std::uint32_t shown = 0;
    std::uint32_t minX = 0;   // pixels relative to the view's origin
    std::uint32_t minY = 0;
    std::uint32_t maxX = 0;
    std::uint32_t maxY = 0;
    std::uint32_t originX = 0;   // the view's top-left corner in window pixels
    std::uint32_t originY = 0;
    std::uint8_t overlayChanged = 0;
    std::uint32_t fxaa = 0;   // a copy of the FXAA renderer feature
};

// Each view's record lives in a table here, beside the commands that use it (the RenderView
// lies in a layer above), created on first use and dropped once its view is gone. GUI thread only.
SelectionRectangleState& selectionRectangleOf(const std::shared_ptr<Tolmerand::Vulkan::RenderView>& view);
