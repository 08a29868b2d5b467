// The Inspector's tab of a scene atom: edits change the one atom, and its style can be applied
// to scene atoms, the selected atoms and its symmetry copies.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class AtomEntityTab final : public EntityTab {
public:
    explicit AtomEntityTab(const PropertyContext& context);
    ~AtomEntityTab() override = default;

    PropertyContext context;
};

} // namespace Tolmerand::UI
