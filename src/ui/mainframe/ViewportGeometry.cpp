#include "ui/mainframe/ViewportGeometry.h"

#include <algorithm>  // std::min, std::max
#include <cmath>      // std::round (ties away from zero)

namespace Tolmerand::UI {

ViewportImageGeometry viewportImageGeometry(ImVec2 available, float barHeight, bool fixedAspect, float aspect)
{
    ViewportImageGeometry g;
    const float w = std::round(available.x);
    const float h = std::round(available.y - barHeight);
    g.areaHeight = h;
    // Docked windows ignore size constraints, so the area can vanish: then nothing is sized
    // (a negative extent would wrap to a huge unsigned one) and nothing divides by it.
    if (!(w >= 1.0f) || !(h >= 1.0f))
        return g;
    float width = w;
    float height = h;
    if (fixedAspect && aspect > 0.0f) {
        if (w / h > aspect) {
            width = aspect * h;
            g.offset.x = std::round((w - aspect * h) * 0.5f);
        } else {
            height = w / aspect;
            g.offset.y = std::round((h - w / aspect) * 0.5f);
        }
    }
    g.size = ImVec2(std::max(1.0f, std::round(width)), std::max(1.0f, std::round(height)));
    g.valid = true;
    return g;
}

RequestedExtent requestedExtent(const ViewportImageGeometry& geometry, std::uint32_t maxWidth, std::uint32_t maxHeight)
{
    if (!geometry.valid)
        return {};
    return {std::min(static_cast<std::uint32_t>(geometry.size.x), maxWidth),
            std::min(static_cast<std::uint32_t>(geometry.size.y), maxHeight)};
}

} // namespace Tolmerand::UI
