// The Create Box dialog: origin, lengths and coordinate system of a box object queued for the
// active structure; it closes when no structure is active.
#pragma once

#include <cstdint>   // the coordinate system

#include "ui/core/ToolDialog.h"   // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class CreateBoxDialog final : public ToolDialog {
public:
    CreateBoxDialog(ImGuiLayerStack* owner, MainFrameContext& context, bool periodic);

    void drawBody();
    void createBox();

    MainFrameContext& context;
    double boxOrigin[3] = {0.0, 0.0, 0.0};
    // The x length starts at 0, so an unedited box is flat; kept as the design has it.
    double boxLength[3] = {0.0, 1.0, 1.0};
    std::int32_t coordinateSystem = 1;   // 1 Cartesian (Å), 0 crystal lattice (fractions)
};

ImGuiLayer* openCreateBoxDialog(MainFrameContext& context, bool periodic);

} // namespace Tolmerand::UI
