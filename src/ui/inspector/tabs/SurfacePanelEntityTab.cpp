#include "ui/inspector/tabs/SurfacePanelEntityTab.h"

namespace Tolmerand::UI {

SurfacePanelEntityTab::SurfacePanelEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 14, "SurfacePanelEntityTab"), context(context)
{
    listTitle = "List of Surfaces";
    hasList = true;
}

} // namespace Tolmerand::UI
