// The Inspector's tab of a view (a camera of the structure): name and note, outlines, colour
// filter and gamma, projection and field of view, the camera position and a fixed aspect ratio.
// Every change goes through CameraEntity, which locks the camera record itself.
#pragma once

#include <array>                            // positions
#include <string>                           // aspect texts
#include <string_view>                      // aspect texts

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class ViewEntityTab final : public EntityTab {
public:
    explicit ViewEntityTab(const PropertyContext& context);
    ~ViewEntityTab() override = default;

    PropertyContext context;
};

// The functions below take the structure lock and the camera's own mutex themselves (through
// CameraEntity); the caller holds neither. `camera` must be a camera of the structure.

// The outline width limited to 0..3 (a typed negative width gives 0).
void setViewOutlineWidth(Structure& structure, entt::entity camera, int width);
// The full opening angle (degrees) limited to 10..90 with the eye moved so that the visible
// extent stays, then the view vector and the matrices.
void setViewFieldOfView(Structure& structure, entt::entity camera, float degrees);
// The whole view translated: position, look-at point and rotation centre move by the same delta,
// so the direction of view is kept (an Undo of the position uses it too).
void moveView(Structure& structure, entt::entity camera, const std::array<float, 3>& position);

// The aspect as the field shows it: a ratio with a denominator up to 20 ("16:9", "2"), else "{:.3f}".
std::string aspectText(float aspect);
// "16/9", "16:10" or a plain number; false for a missing or unreadable part and a zero denominator.
[[nodiscard]] bool parseAspectText(std::string_view text, float& ratio);
// A fixed ratio r > 0: limited to 0.1..10 first, the viewport resized to it (width from the height,
// or height from the width), the aspect stored, the camera updated. Nothing for r ≤ 0 or NaN.
void applyAspectRatio(Structure& structure, entt::entity camera, float ratio);

// The structure's redraw request, for views drawn on demand.
void requestViewRedraw(Structure& structure);

} // namespace Tolmerand::UI
