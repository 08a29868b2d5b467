// The Inspector's tab of a surface: its kind, grid, iso-value, colours, opacity and bounding box, with its style copied and pasted as text.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class SurfacePanelEntityTab final : public EntityTab {
public:
    explicit SurfacePanelEntityTab(const PropertyContext& context);
    ~SurfacePanelEntityTab() override = default;

    PropertyContext context;
};

} // namespace Tolmerand::UI
