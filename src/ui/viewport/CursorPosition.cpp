/*
 * Scales a mouse position to whole framebuffer pixels with a saturating conversion and, as a
 * separate step, pins it to an extent.
 */
#include "ui/viewport/CursorPosition.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::isnan, std::trunc

namespace Tolmerand::UI {

namespace {
std::int32_t truncateSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    // Both bounds are exact as doubles; clamping comes before the cast because converting an
    // out-of-range double to int32 is undefined.
    constexpr double low = -2147483648.0;
    constexpr double high = 2147483647.0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), low, high));
}
} // namespace

PixelPosition cursorPixelPosition(QPointF position, float devicePixelRatio)
{
    return {truncateSaturated(position.x() * devicePixelRatio), truncateSaturated(position.y() * devicePixelRatio)};
}

PixelPosition clampToViewportExtent(PixelPosition position, std::uint32_t width, std::uint32_t height)
{
    const auto limit = [](std::int32_t v, std::uint32_t extent) {
        // In 64 bits the sign survives, so -5 gives 0, and 1930 against an extent of 1920 gives
        // 1920.
        const std::int64_t top = static_cast<std::int64_t>(extent);
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, top));
    };
    return {limit(position.x, width), limit(position.y, height)};
}

} // namespace Tolmerand::UI
