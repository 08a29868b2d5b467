// The Inspector's tab of reference axes: which system the arrows show (Cartesian, lattice,
// reciprocal), where on the screen they sit, their colours with presets, their length, width
// and arrow size, and whether axes perpendicular to the view are hidden.
#pragma once

#include <array>                             // colour presets

#include "settings/Color.h"                  // ColorRgba
#include "ui/properties/EntityTab.h"         // EntityTab

namespace Tolmerand::UI {

class AxesEntityTab final : public EntityTab {
public:
    AxesEntityTab();
    ~AxesEntityTab() override = default;
};

struct AxesColorPreset {
    const char* name;
    std::array<ColorRgba, 3> colors;   // x, y, z
};
extern const AxesColorPreset kAxesColorPresets[4];

// The row edits: each under the exclusive lock, through the axes' setters (which clamp).
void writeAxesColors(Structure& structure, entt::entity axes, const std::array<ColorRgba, 3>& colors);
void writeAxesSize(Structure& structure, entt::entity axes, int which, float value);   // 0 length, 1 width, 2 arrow
void writeAxesScreenPosition(Structure& structure, entt::entity axes, float x, float y);

} // namespace Tolmerand::UI
