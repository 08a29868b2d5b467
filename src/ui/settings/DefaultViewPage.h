// The "Default View" page: what a newly opened structure gets (background colours and style,
// the initial expansion, reference axes, hydrogen and the unit-cell objects).
#pragma once

#include "settings/Color.h"            // ColorRgb
#include "ui/settings/SettingsPage.h"  // SettingsPage

#include <cstdint>  // modes

struct ViewDefaultsRecord
{
    ColorRgb backgroundFirstColor{0.8f, 0.8f, 0.8f};
    ColorRgb backgroundSecondColor{0.545f, 0.565f, 0.58f};
    std::int32_t backgroundType = 5;
    std::int32_t initialStructure = 2;
    bool createReferenceAxes = true;
    bool createUnitCellBox = false;
    bool createUnitCellLabels = false;
    bool createUnitCellVectors = false;
    bool showHydrogen = true;

    friend bool operator==(const ViewDefaultsRecord&, const ViewDefaultsRecord&) = default;
};

class DefaultViewPage : public RecordSettingsPage<ViewDefaultsRecord>
{
public:
    std::string_view name() const override { return "Default View"; }
    std::string_view category() const override { return "Appearance"; }
    void draw() override;
    void reload() override;
    void apply() override;
};
