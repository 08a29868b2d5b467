/*
 * Builds the scene-atom tab from the shared atom rows, which refer to the tab's own context, not
 * the parameter.
 */
#include "ui/properties/AtomEntityTab.h"

#include "ui/properties/AUAtomEntityTab.h"  // buildAtomTabRows

namespace Tolmerand::UI {

AtomEntityTab::AtomEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 3, "AtomEntityTab"), context(context)
{
    listTitle = "List of Atoms";
    hasList = true;
    buildAtomTabRows(*this, this->context, AtomTabKind::Scene);
}

} // namespace Tolmerand::UI
