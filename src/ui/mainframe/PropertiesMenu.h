// The main menu bar's Properties menu: opens the analysis windows and the calculation dialogs,
// posts the hybridisation determination, and draws the principal axes of inertia at once.
#pragma once

#include <memory>   // std::shared_ptr

#include "ui/core/ImGuiLayerKind.h"   // ImGuiLayerKind

class DocumentList;
class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

struct PropertiesMenuState {
    bool anyStructure = false;
    bool periodic = false;
};
[[nodiscard]] PropertiesMenuState propertiesMenuState(DocumentList& documents);

// Three lines of 20 Å through the centre of mass of the selected atoms (all atoms when none is
// selected), one per principal axis of inertia, tagged and noted with its moment; then the pool
// re-sort and the structure update are queued. GUI thread; the caller holds no structure lock.
void addInertiaAxes(MainFrameContext& context, const std::shared_ptr<Structure>& structure);

// Focuses the open window of the analysis kind (BVS, CHN, CShM, VSA, Powder Pattern), or has
// the context's makeAnalysisWindow build one, which joins the window list's pending list.
// Nothing without makeAnalysisWindow. GUI thread.
void openAnalysisWindow(MainFrameContext& context, ImGuiLayerKind kind);

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawPropertiesMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
