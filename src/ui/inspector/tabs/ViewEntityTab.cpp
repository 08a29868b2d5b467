#include "ui/inspector/tabs/ViewEntityTab.h"

namespace Tolmerand::UI {

ViewEntityTab::ViewEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 18, "ViewEntityTab"), context(context)
{
    listTitle = "List of Views";
    hasList = true;
}

} // namespace Tolmerand::UI
