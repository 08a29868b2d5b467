// The question before a structure returns to the state in which it was imported.
#pragma once

#include <memory>  // std::weak_ptr

#include "actions/ActionServices.h"           // WindowKind
#include "ui/mainframe/ConfirmationPopup.h"  // ConfirmationPopup

class Structure;

namespace Tolmerand::UI {

inline constexpr std::uint32_t kResetStructureWindowKind = static_cast<std::uint32_t>(WindowKind::ResetStructure);

class ImGuiLayerResetStructure final : public ConfirmationPopup {
public:
    ImGuiLayerResetStructure(ImGuiLayerStack* owner, MainFrameContext& context, std::weak_ptr<Structure> structure);
    void draw() override;

    std::weak_ptr<Structure> structure;
};

} // namespace Tolmerand::UI
