// The exit confirmation: quits at once when no document has unsaved changes, else asks first;
// only "Yes" enqueues the quit event.
#pragma once

#include "actions/ActionServices.h"           // WindowKind
#include "ui/mainframe/ConfirmationPopup.h"  // ConfirmationPopup

namespace Tolmerand::UI {

inline constexpr std::uint32_t kExitConfirmationWindowKind = static_cast<std::uint32_t>(WindowKind::ExitConfirmation);

class ImGuiLayerExitConfirmation final : public ConfirmationPopup {
public:
    ImGuiLayerExitConfirmation(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

    // The button that takes the keyboard focus when the popup is first shown.
    static constexpr const char* kInitialFocus = "No";

private:
    bool anyUnsavedChanges();
    bool confirmed_ = false;
};

} // namespace Tolmerand::UI
