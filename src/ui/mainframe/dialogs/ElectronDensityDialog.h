// The Calculate Electron Density dialog: atom filter, grid resolution, cutoff radius and origin
// shift of the promolecule density grid queued for the active structure.
#pragma once

#include <cstdint>   // the filter

#include "ui/core/ToolDialog.h"   // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class ElectronDensityDialog final : public ToolDialog {
public:
    ElectronDensityDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void calculate();

    MainFrameContext& context;
    std::int32_t atomFilter = 0;   // 0 all atoms, 1 the selected atoms, 2 all but the selected
    float gridResolution = 0.25f;  // Å
    float cutoffRadius = 5.0f;     // Å
    float originShift[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t filterIndex = 0;
};

// The edit rules of the two fields.
[[nodiscard]] float clampDensityResolution(float resolution);   // 0.05 .. 1 Å
[[nodiscard]] float clampCutoffRadius(float radius);            // 1 .. 15 Å

ImGuiLayer* openElectronDensityDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
