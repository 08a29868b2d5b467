// A mouse event's position in framebuffer pixels, the unit every viewport tool and the GUI
// forwarding work in: the position times the window's device pixel ratio, truncated, then kept
// inside the swapchain extent.
#pragma once
#include <cstdint>  // int32_t, uint32_t
#include <QPointF>  // QPointF

namespace Tolmerand::UI {

struct PixelPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Truncated towards zero; a position beyond the 32-bit range is saturated (never undefined).
PixelPosition cursorPixelPosition(QPointF position, float devicePixelRatio);
// Each coordinate limited to 0 … width and 0 … height.
PixelPosition clampToViewportExtent(PixelPosition position, std::uint32_t width, std::uint32_t height);

} // namespace Tolmerand::UI
