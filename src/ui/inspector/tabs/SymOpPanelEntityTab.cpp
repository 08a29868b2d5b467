#include "ui/inspector/tabs/SymOpPanelEntityTab.h"

namespace Tolmerand::UI {

SymOpPanelEntityTab::SymOpPanelEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 16, "SymOpPanelEntityTab"), context(context)
{
    listTitle = "List of Symmetry Operations";
    hasList = true;
}

} // namespace Tolmerand::UI
