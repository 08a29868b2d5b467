// The Inspector's tab of the unit cell: space group, lattice parameters with their esds, the cell matrices and the d-spacing calculator.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class UCPanelEntityTab final : public EntityTab {
public:
    explicit UCPanelEntityTab(const PropertyContext& context);
    ~UCPanelEntityTab() override = default;

    PropertyContext context;
};

} // namespace Tolmerand::UI
