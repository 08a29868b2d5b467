/*
 * Titles the unit-cell atom tab, switches its list on and has buildAtomTabRows fill in the rows
 * for the unit-cell kind.
 */
#include "ui/inspector/tabs/UCAtomEntityTab.h"

#include "ui/properties/AUAtomEntityTab.h"   // buildAtomTabRows

namespace Tolmerand::UI {

UCAtomEntityTab::UCAtomEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 13, "UCAtomEntityTab"), context(context)
{
    listTitle = "List of Atoms (Unit Cell)";
    hasList = true;
    buildAtomTabRows(*this, this->context, AtomTabKind::UnitCell);
}

} // namespace Tolmerand::UI
