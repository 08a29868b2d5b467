// The exit confirmation: quits at once when no document has unsaved changes, else asks first;
// only "Yes" enqueues the quit event. Only input made once the question is on screen answers it,
// and a popup that another one pushed aside comes back: the request is never dropped unanswered.
#pragma once

#include <cstdint>  // input counts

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
    // The input queued when the question was first drawn, and whether all of it had reached the
    // interface by the previous draw (keys and clicks from before then answer nothing).
    std::uint64_t inputBeforeQuestion_ = 0;
    bool earlierInputTakenIn_ = false;
};

} // namespace Tolmerand::UI
