#include "ui/mainframe/ImGuiLayerExitConfirmation.h"

#include <fmt/format.h>  // the trace line

#include "actions/events/AppEvents.h"       // QuitEvent
#include "base/Logging.h"                   // logInfo
#include "documents/DocumentList.h"     // DocumentList::structureEntries
#include "imgui_ext/InputQueue.h"           // PendingInputEvents
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext
#include "ui/viewport/InputController.h"    // queued and routed counts

namespace Tolmerand::UI {

namespace {
constexpr const char* kPopupId = "Exit Quorvin?###appExit";
}

ImGuiLayerExitConfirmation::ImGuiLayerExitConfirmation(ImGuiLayerStack* owner, MainFrameContext& context)
    : ConfirmationPopup(owner, context, kExitConfirmationWindowKind, 99, kPopupId)
{
}

bool ImGuiLayerExitConfirmation::anyUnsavedChanges()
{
    return context_.actions.documents.hasUnsavedChanges();
}

void ImGuiLayerExitConfirmation::draw()
{
    if (firstDraw && !anyUnsavedChanges()) {
        firstDraw = false;
        context_.enqueue<QuitEvent>();
        closeRequested = true;
        return;
    }
    // A second exit request while the popup is listed re-opens it.
    if (openRequested && !ImGui::IsPopupOpen(kPopupId)) {
        openRequested = false;
        firstDraw = true;
    }
    const bool wasFirst = firstDraw;
    const InputController* input = context_.input;
    if (wasFirst) {
        // Keys and clicks still queued now were made before the question was shown (on a slow
        // frame they can wait many frames): a stale Escape, Return or click must not answer it.
        inputBeforeQuestion_ = input != nullptr ? input->queuedCount() : 0;
        earlierInputTakenIn_ = false;
    }
    const bool answersCount = earlierInputTakenIn_;
    const char* answer = nullptr;
    drawPopup([&] {
        drawMessage("You have unsaved changes. Are you sure you want to exit Quorvin?");
        static const ConfirmationButtons buttons = confirmationButtons();   // measured once per run
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - (2 * buttons.width + buttons.gap)) / 2);
        if (button("Yes", ImVec2(buttons.width, 0)) && answersCount) {
            confirmed_ = true;
            answer = "Yes";
            ImGui::CloseCurrentPopup();
        }
        ImGui::SameLine(0, buttons.gap);
        if (button(kInitialFocus, ImVec2(buttons.width, 0)) && answersCount) {
            answer = "No";
            ImGui::CloseCurrentPopup();
        }
        if (wasFirst || ImGui::IsWindowAppearing())
            ImGui::SetItemDefaultFocus();
        if (released(ImGui::GetKeyIndex(ImGuiKey_Escape)) && answersCount) {
            answer = "Escape";
            ImGui::CloseCurrentPopup();
        }
    });
    // Answers count from the draw after the one at which the earlier input had all been applied.
    earlierInputTakenIn_ = input == nullptr || (input->routedCount() >= inputBeforeQuestion_ && ImGuiExt::PendingInputEvents() == 0);
    if (wasFirst)
        logInfo(LogCategory::Ui, "Exit question shown");
    if (closeRequested && answer == nullptr) {
        // Another popup opened at the same level (a menu or question opened in the same frame)
        // closed it: ask again rather than drop the close request.
        logInfo(LogCategory::Ui, "Exit question closed by another popup: asking again");
        closeRequested = false;
        openRequested = true;   // the next draw opens it again (the window list clears firstDraw)
        return;
    }
    if (closeRequested)
        logInfo(LogCategory::Ui, fmt::format("Exit question answered: {:s}", answer));
    if (closeRequested && confirmed_)
        context_.enqueue<QuitEvent>();
}

} // namespace Tolmerand::UI
