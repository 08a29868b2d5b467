// The Fill Cell Range dialog: a range of unit cells, the estimated number of atoms it would
// create, and the fill request for the active structure; it closes when no structure is active.
#pragma once

#include <array>    // a range to start from

#include "crystal/FillCellRangeCommand.h"   // FillEstimate, estimateFill, kMaximumFillAtoms
#include "ui/core/ToolDialog.h"                  // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class FillCellRangeDialog final : public ToolDialog {
public:
    FillCellRangeDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void fill();

    MainFrameContext& context;
    float rangeMin[3] = {0.0f, 0.0f, 0.0f};
    float rangeMax[3] = {1.0f, 1.0f, 1.0f};
    bool addBonds = true;
    bool adjustView = true;
    FillEstimate estimate;   // of the last frame
};

ImGuiLayer* openFillCellRangeDialog(MainFrameContext& context);
// The dialog with `range` (minimum x, y, z, then maximum) in its fields, so that a fill asked for
// elsewhere shows its estimate and its limit before anything is made.
ImGuiLayer* openFillCellRangeDialog(MainFrameContext& context, const std::array<float, 6>& range);

} // namespace Tolmerand::UI
