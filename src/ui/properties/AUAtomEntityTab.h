// The Inspector's tab of an asymmetric-unit atom: every edit is copied at once to all symmetry
// copies of the atom (the unit-cell and scene atoms of its site id), and its style can be
// applied to all atoms or to all atoms of its element.
#pragma once

#include "ui/properties/EntityTab.h"        // EntityTab
#include "ui/properties/PropertyContext.h"  // PropertyContext

namespace Tolmerand::UI {

class AUAtomEntityTab final : public EntityTab {
public:
    explicit AUAtomEntityTab(const PropertyContext& context);
    ~AUAtomEntityTab() override = default;

    PropertyContext context;
};

// The rows both atom tabs share, built into `tab`: the asymmetric-unit form copies edits to the
// symmetry copies, the scene-atom form edits the one atom.
void buildAtomTabRows(EntityTab& tab, const PropertyContext& context, bool asymmetricUnit);

} // namespace Tolmerand::UI
