// The scene viewport's image rectangle: the space under which the bottom bar sits, letterboxed
// for a camera with a fixed aspect ratio, and the extent requested of the render view.
#pragma once

#include <cstdint>  // extents

#include <imgui.h>  // ImVec2

namespace Tolmerand::UI {

struct ViewportImageGeometry {
    bool valid = false;   // false: the area is not positive; no sizing, picking or mouse update
    float areaHeight = 0; // h: the image area's height (the bottom bar starts below it)
    ImVec2 offset{0, 0};  // letterbox offset inside the area
    ImVec2 size{0, 0};    // the image size, whole pixels, at least 1 × 1 when valid
};

// `available`: the content region; `barHeight`: the bottom bar's height. Rounding is to the
// nearest integer, ties away from zero. `aspect` is used only when `fixedAspect` is set and > 0.
ViewportImageGeometry viewportImageGeometry(ImVec2 available, float barHeight, bool fixedAspect, float aspect);

// The extent asked of the render view: the image size clamped to the view's maximum extent.
struct RequestedExtent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
RequestedExtent requestedExtent(const ViewportImageGeometry& geometry, std::uint32_t maxWidth, std::uint32_t maxHeight);

} // namespace Tolmerand::UI
