// The Calculate Surface dialog: surface kind, probe radius, grid resolution, origin shift and
// atom filter of the surface grid queued for the active structure.
#pragma once

#include <cstdint>   // kinds and filters

#include "ui/core/ToolDialog.h"   // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class CalculateSurfaceDialog final : public ToolDialog {
public:
    CalculateSurfaceDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void calculate();

    MainFrameContext& context;
    std::int32_t surfaceKind = 2;    // 0 van der Waals, 1 void space, 2 contact surface
    float probeRadius = 1.2f;        // Å
    float gridResolution = 0.25f;    // Å
    float originShift[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t surfaceTypeIndex = 0;
    std::int32_t atomFilter = 0;     // 0 all atoms, 1 selected atoms only, 2 exclude selected atoms
};

[[nodiscard]] float clampSurfaceResolution(float resolution);   // 0.1 .. 1 Å
[[nodiscard]] float clampProbeRadius(float radius);             // 0.1 .. 5 Å

ImGuiLayer* openCalculateSurfaceDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
