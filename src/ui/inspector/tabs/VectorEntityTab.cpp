#include "ui/inspector/tabs/VectorEntityTab.h"

namespace Tolmerand::UI {

VectorEntityTab::VectorEntityTab(const PropertyContext& context)
    : EntityTab("Properties", 17, "VectorEntityTab"), context(context)
{
    listTitle = "List of Vectors";
    hasList = true;
}

} // namespace Tolmerand::UI
