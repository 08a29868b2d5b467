// The Inspector's tab of a unit-cell atom: edits reach every drawn copy of the same site.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class UCAtomEntityTab final : public EntityTab {
public:
    explicit UCAtomEntityTab(const PropertyContext& context);
    ~UCAtomEntityTab() override = default;

    PropertyContext context;
};

} // namespace Tolmerand::UI
