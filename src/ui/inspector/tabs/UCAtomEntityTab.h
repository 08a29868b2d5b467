// The Inspector's tab of a unit-cell atom, which is not drawn itself: each edit reaches, at the
// commit, every drawn atom of the same atom id and site; its style can be copied, pasted and
// applied to all atoms or to all atoms of its element.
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
