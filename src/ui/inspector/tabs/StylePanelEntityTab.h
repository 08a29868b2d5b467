// The Inspector's tab of a structure's styles: background, size factors, shading, ellipsoids and
// the defaults of polyhedra, boxes, surfaces and vectors, all kept in the structure's scene
// record; each change is followed by the step that makes the renderer pick it up.
#pragma once

#include <cstdint>                     // the stored values

#include "settings/Color.h"            // ColorRgba
#include "ui/properties/EntityTab.h"   // EntityTab

namespace Tolmerand::UI {

class StylePanelEntityTab final : public EntityTab {
public:
    StylePanelEntityTab();
    ~StylePanelEntityTab() override = default;
};

// A combo's entries in their order: the name and the stored value.
struct StyleChoice {
    const char* name;
    std::int32_t value;
};
extern const StyleChoice kBackgroundTypes[6];
extern const StyleChoice kVectorTypes[6];
// The position of a stored value; 0 (the first entry) for a value not in the table.
int styleChoicePosition(const StyleChoice (&table)[6], std::int32_t value);

// What makes the renderer pick a change up.
enum class StyleApply : std::uint8_t {
    Redraw = 0,            // the scene record's redraw request
    Atoms = 1,             // every atom's model matrix, then the re-sort
    Bonds = 2,             // every bond's geometry, then the re-sort
    Labels = 3,            // every label's request replaced by 1, then the re-sort
    Resort = 4,            // the re-sort alone
    SurfacesRebuild = 5,   // bit 1 added to every surface's request
    SurfacesRefresh = 6,   // bit 2 added
};
void applyStyleChange(Structure& structure, StyleApply kind);

// The probability slider: per cent shown, a fraction stored within 0.01 … 0.999.
float probabilityFromPercent(float percent);

// Whether two colours are equal within a squared distance of 1e-8 (the presets' check mark).
bool sameColor(const ColorRgba& a, const ColorRgba& b);

} // namespace Tolmerand::UI
