/*
 * Asks before leaving the program and enqueues QuitEvent once leaving is allowed. A first draw
 * without unsaved changes quits at once and shows nothing; otherwise draw shows the popup, and
 * confirmed_ carries a Yes from the button to the check after it.
 */
#include "ui/mainframe/ImGuiLayerExitConfirmation.h"

#include "actions/events/AppEvents.h"       // QuitEvent
#include "documents/DocumentList.h"     // DocumentList::structureEntries
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext

namespace Tolmerand::UI {

namespace {
constexpr const char* kPopupId = "Exit Quorvin?###appExit";
}

ImGuiLayerExitConfirmation::ImGuiLayerExitConfirmation(ImGuiLayerStack* owner, MainFrameContext& context)
    : ConfirmationPopup(owner, context, kExitConfirmationWindowKind, 99, kPopupId, "Exit question")
{
}

bool ImGuiLayerExitConfirmation::anyUnsavedChanges()
{
    return context_.actions.documents.hasUnsavedChanges();
}

void ImGuiLayerExitConfirmation::draw()
{
    // A second exit request while the popup is listed re-opens it.
    takeOpenRequest();
    // Only the first draw may skip the question; if the changes get saved while the popup is up,
    // leaving still takes a Yes.
    if (firstDraw && !anyUnsavedChanges()) {
        firstDraw = false;
        context_.enqueue<QuitEvent>();
        closeRequested = true;
        return;
    }
    const bool wasFirst = firstDraw;
    drawPopup([&] {
        drawMessage("You have unsaved changes. Are you sure you want to exit Quorvin?");
        static const ConfirmationButtons buttons = confirmationButtons();   // measured once per run
        // Centres the pair of buttons: with 300 available, a button width of 80 and a gap of 10,
        // the cursor moves by (300 - 170) / 2 = 65.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - (2 * buttons.width + buttons.gap)) / 2);
        if (button("Yes", ImVec2(buttons.width, 0))) {
            confirmed_ = true;
            answer("Yes");
        }
        ImGui::SameLine(0, buttons.gap);
        if (button(kInitialFocus, ImVec2(buttons.width, 0)))
            answer("No");
        // The default focus goes to the last submitted item, so this must stay directly after the
        // No button.
        if (wasFirst || ImGui::IsWindowAppearing())
            ImGui::SetItemDefaultFocus();
        if (released(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            answer("Escape");
    });
    // confirmed_ is set by the Yes button alone, so closing with No or Escape enqueues nothing.
    if (closeRequested && confirmed_)
        context_.enqueue<QuitEvent>();
}

} // namespace Tolmerand::UI
