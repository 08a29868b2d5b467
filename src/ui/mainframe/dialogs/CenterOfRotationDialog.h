// The Center of Rotation dialog: sets the active camera's rotation centre of its structure to
// the atoms' centre of gravity or to typed Cartesian or fractional coordinates.
#pragma once

#include <array>     // points
#include <cstdint>   // the method
#include <memory>    // std::weak_ptr

#include "ui/core/ToolDialog.h"   // ToolDialog

class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

enum class CenterMethod : std::int32_t { CenterOfGravity = 0, Cartesian = 1, Crystal = 2 };

class CenterOfRotationDialog final : public ToolDialog {
public:
    CenterOfRotationDialog(ImGuiLayerStack* owner, MainFrameContext& context);

    void init();
    void drawBody();
    void apply();

    MainFrameContext& context;
    std::weak_ptr<Structure> structure;
    float rotationCenter[3] = {0.0f, 0.0f, 0.0f};   // Å, or fractions for the crystal method
    CenterMethod centerMethod = CenterMethod::CenterOfGravity;
    bool snapView = true;
};

// The centre of gravity of all atoms of the structure (no lock held by the caller).
[[nodiscard]] std::array<float, 3> atomsCentroid(Structure& structure);

ImGuiLayer* openCenterOfRotationDialog(MainFrameContext& context);

} // namespace Tolmerand::UI
