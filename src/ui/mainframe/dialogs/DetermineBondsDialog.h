// The Determine Bonds dialog: edits a working copy of the active structure's bond-determination
// values and, on Apply or OK, writes them to the structure and queues the bond determination.
#pragma once

#include "settings/BondDeterminationSettings.h"   // Scene::BondDeterminationSettings
#include "ui/core/ToolDialog.h"                        // ToolDialog

namespace Tolmerand::UI {

struct MainFrameContext;

class DetermineBondsDialog final : public ToolDialog {
public:
    DetermineBondsDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    // The body of one frame, and the action Apply and OK share.
    void drawBody();
    void determineBonds();

    MainFrameContext& context;
    Scene::BondDeterminationSettings values;   // the defaults until the first frame loads the structure's
    bool replaceBonds = true;
    bool updateMolecules = true;
};

// A value row's edit rule: negative values become 0, values above `maximum` become `maximum`.
[[nodiscard]] float clampBondValue(float value, float maximum);
// The least D–H···A angle is held between 90 and 180 degrees.
[[nodiscard]] float clampHBondAngle(float degrees);

// Brings the listed dialog to the front or opens a new one. GUI thread.
ImGuiLayer* openDetermineBondsDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
