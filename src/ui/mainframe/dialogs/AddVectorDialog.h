// The Add Vector dialog: direction, length and the optional custom type, colour and radius of
// a vector object that starts at an object of the scene.
#pragma once

#include <cstdint>   // entities, types
#include <memory>    // std::weak_ptr

#include "ui/core/ToolDialog.h"   // ToolDialog

class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

class AddVectorDialog final : public ToolDialog {
public:
    AddVectorDialog(ImGuiLayerStack* owner, MainFrameContext& context, std::weak_ptr<Structure> structure,
                    std::uint32_t originEntity);

    void drawBody();
    void create();

    MainFrameContext& context;
    std::weak_ptr<Structure> structure;
    std::uint32_t originEntity;
    double vectorDirection[3] = {0.0, 0.0, 0.0};
    double vectorLength = 0.0;   // Å
    float vectorColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::int32_t vectorType = 1;
    float shaftRadius = 0.07f;   // Å
    std::int32_t coordinateType = 0;   // 0 Cartesian, 1 crystallographic, 2 reciprocal lattice
    bool customType = false;
    bool customColor = false;
    bool customRadius = false;

private:
    void loadDefaults(bool type, bool color, bool radius);
};

// A vector can be created only along a direction of non-zero length.
[[nodiscard]] bool vectorDirectionValid(const double direction[3]);

// A new dialog on every use (the object context menu's "Add Vector…").
ImGuiLayer* openAddVectorDialog(MainFrameContext& context, std::weak_ptr<Structure> structure, std::uint32_t entity);

} // namespace Tolmerand::UI
