#include "ui/inspector/tabs/UCAtomEntityTab.h"

namespace Tolmerand::UI {

UCAtomEntityTab::UCAtomEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 13, "UCAtomEntityTab"), context(context)
{
    listTitle = "List of Atoms (Unit Cell)";
    hasList = true;
}

} // namespace Tolmerand::UI
