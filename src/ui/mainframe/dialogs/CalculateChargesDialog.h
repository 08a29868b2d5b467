// The Calculate Charges dialog: method, total charge, selection and dipole options of the
// charge equilibration queued for the active structure.
#pragma once

#include <cstdint>   // the method

#include "ui/core/ToolDialog.h"   // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class CalculateChargesDialog final : public ToolDialog {
public:
    CalculateChargesDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void calculate();

    MainFrameContext& context;
    float totalCharge = 0.0f;
    std::int32_t chargeMethod = 1;   // "QEq-H"
    bool selectionOnly = false;      // set on the first frame when atoms are selected
    bool computeDipole = false;
    std::uint8_t dipoleConvention = 1;   // chemistry
};

// "%.1f" for a charge of zero magnitude (below 1e-8), else "%+.1f" with its sign.
[[nodiscard]] const char* totalChargeFormat(float charge);

ImGuiLayer* openCalculateChargesDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
