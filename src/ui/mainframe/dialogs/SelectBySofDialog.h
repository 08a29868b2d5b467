// The Select By SOF dialog: selects the atoms of the active structure whose site occupation
// compares with a threshold.
#pragma once

#include <cstdint>   // the comparison

#include "ui/core/ToolDialog.h"   // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class SelectBySofDialog final : public ToolDialog {
public:
    SelectBySofDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void drawBody();
    void select();

    MainFrameContext& context;
    float sofThreshold = 0.5f;
    std::int32_t comparison = 0;   // <, <=, ==, >, >=
    bool replaceSelection = false;
};

ImGuiLayer* openSelectBySofDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
