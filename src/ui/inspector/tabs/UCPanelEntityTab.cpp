#include "ui/inspector/tabs/UCPanelEntityTab.h"

namespace Tolmerand::UI {

UCPanelEntityTab::UCPanelEntityTab(const PropertyContext& context)
    : EntityTab("Unit Cell Properties", 12, "UCPanelEntityTab"), context(context)
{
}

} // namespace Tolmerand::UI
