// The "Selection & Helper" page: the highlight colours and switches of selections, the hover
// effect, inspection and the crosshair, which act on every structure.
#pragma once

#include "settings/Color.h"            // ColorRgba
#include "ui/settings/SettingsPage.h"  // SettingsPage

struct HighlightSettings
{
    ColorRgba selectionFirstColor{0.0f, 1.0f, 0.0f, 0.5f};
    ColorRgba selectionSecondColor{1.0f, 0.0f, 1.0f, 0.5f};
    ColorRgba hoverEffectColor{1.0f, 1.0f, 1.0f, 0.05f};
    ColorRgba inspectionColor{1.0f, 1.0f, 1.0f, 0.05f};
    ColorRgba crosshairColor{0.25f, 0.25f, 0.25f, 0.67f};
    bool showSelections = true;
    bool showHoverEffect = true;
    bool showCrosshair = false;

    friend bool operator==(const HighlightSettings&, const HighlightSettings&) = default;
};

class SelectionHelperPage : public RecordSettingsPage<HighlightSettings>
{
public:
    std::string_view name() const override { return "Selection & Helper"; }
    std::string_view category() const override { return "Appearance"; }
    void draw() override;
    void reload() override;
    void apply() override;

    // The three Reset buttons; the inspection colour has none.
    void resetSelections();
    void resetHover();
    void resetCrosshair();
};
