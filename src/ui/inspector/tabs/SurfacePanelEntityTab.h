// The Inspector's tab of a surface: its grid (read-only), placement and repetition, and its
// style (mode, iso-value, opacity, colours, bounding-box lines), each either its own or the
// structure's default, with the style copied to and pasted from the clipboard as JSON.
#pragma once

#include <array>                             // ranges, vectors
#include <cstdint>                           // the enums' underlying types

#include <nlohmann/json.hpp>                 // style texts

#include "settings/Color.h"                  // ColorRgb
#include "ui/properties/EntityTab.h"         // EntityTab
#include "ui/properties/PropertyContext.h"   // PropertyContext
#include "ui/properties/TypedPropertyRow.h"  // OptionalValue

namespace Tolmerand::UI {

class SurfacePanelEntityTab final : public EntityTab {
public:
    explicit SurfacePanelEntityTab(const PropertyContext& context);
    ~SurfacePanelEntityTab() override = default;

    PropertyContext context;
};

// What the renderer is asked to do after a change: bits ORed into the surface's update request.
enum class SurfaceUpdate : std::uint8_t {
    None = 0,
    Rebuild = 1,   // extract the iso-surface again
    Refresh = 2,   // colours, opacity, placement and repetition
};

// Every function below works on a live surface only (anything else is left alone), takes the
// structure lock itself and must be called without it.

// Origin or spatial shift replaced, then the model matrix and a refresh.
void setSurfaceOrigin(Structure& structure, entt::entity surface, const std::array<double, 3>& origin);
void setSurfaceShift(Structure& structure, entt::entity surface, const std::array<double, 3>& shift);

// The repeat check box: on gives one cell on each axis, off removes the component.
void enableSurfaceRepeat(Structure& structure, entt::entity surface, bool on);
// Entered ranges (xMin, xMax, yMin, yMax, zMin, zMax): each clamped to −10..10, each maximum
// raised to its minimum; the two spare bytes are kept. Model matrix and refresh follow.
void setSurfaceRepeatRanges(Structure& structure, entt::entity surface, const std::array<std::int32_t, 6>& entered);

// The optional float values of the style, with the update each asks for.
enum class SurfaceOptional : std::uint8_t {
    IsoValue = 0,    // rebuild
    Opacity = 1,     // refresh
    LineWidth = 2,   // none (the row's commit re-sorts)
};
// {value in effect, own component present}.
OptionalValue<float> readSurfaceOptional(Structure& structure, entt::entity surface, SurfaceOptional which);
// On stores the value in effect (the default) as the surface's own; off removes it.
void enableSurfaceOptional(Structure& structure, entt::entity surface, SurfaceOptional which, bool on);
void writeSurfaceOptional(Structure& structure, entt::entity surface, SurfaceOptional which, float value);
void restoreSurfaceOptional(Structure& structure, entt::entity surface, SurfaceOptional which,
                            const OptionalValue<float>& value);

// The mode (0 Default, 1 Inverse) stored, then a rebuild.
void setSurfaceMode(Structure& structure, entt::entity surface, std::int32_t mode);

// {positive, negative} in effect and whether the surface has its own.
OptionalValue<RgbPair> readSurfaceColors(Structure& structure, entt::entity surface);
// Stores both (present) or removes the pair, then a refresh.
void restoreSurfaceColors(Structure& structure, entt::entity surface, const OptionalValue<RgbPair>& colors);

// {"surfaceStyle": {…}} with only what the surface has of its own (null when nothing).
nlohmann::json surfaceStyleToJson(Structure& structure, entt::entity surface);
// Applies root["surfaceStyle"] (missing values reset to the defaults; numbers clamped: mode 0..1,
// iso-value 0.001..10, opacity 0..1, line width 0..0.5), then replaces the update request with 1.
void surfaceStyleFromJson(Structure& structure, entt::entity surface, const nlohmann::json& root);
// The clipboard side: false, with nothing changed, when the entity is no surface, there is no
// clipboard, or its text is empty, over 1024 characters or not JSON.
[[nodiscard]] bool copySurfaceStyle(const PropertyContext& context, Structure& structure, entt::entity surface);
[[nodiscard]] bool pasteSurfaceStyle(const PropertyContext& context, Structure& structure, entt::entity surface);

} // namespace Tolmerand::UI
