/*
 * Puts a yes/no question before a structure is reset. Yes only queues an event carrying the weak
 * reference, so nothing here locks or changes the structure; No and Escape just report their
 * answer.
 */
#include "ui/mainframe/ImGuiLayerResetStructure.h"

#include "actions/events/UndoEvents.h"      // ResetStructureEvent
#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext

namespace Tolmerand::UI {

ImGuiLayerResetStructure::ImGuiLayerResetStructure(ImGuiLayerStack* owner, MainFrameContext& context,
                                                   std::weak_ptr<Structure> target)
    : ConfirmationPopup(owner, context, kResetStructureWindowKind, 101, "Reset Structure?###resetStructure",
                        "Reset question")
    , structure(std::move(target))
{
}

void ImGuiLayerResetStructure::draw()
{
    const bool wasFirst = firstDraw;
    drawPopup([&] {
        drawMessage("Do you want to reset the structure to its initial state?");
        // These widths are not scaled by the interface scale.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - 168.0f) / 2);
        // The 168 subtracted above is 80 + 8 + 80, both buttons and the gap, so changing any of
        // them means changing that number.
        if (button("Yes", ImVec2(80, 0))) {
            context_.enqueue<ResetStructureEvent>(ResetStructureEvent{structure});
            answer("Yes");
        }
        // Default focus goes to the item submitted last, so this has to stay between Yes and No.
        if (wasFirst || ImGui::IsWindowAppearing())
            ImGui::SetItemDefaultFocus();
        ImGui::SameLine(0, 8);
        if (button("No", ImVec2(80, 0)))
            answer("No");
        else if (released(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            answer("Escape");
    });
}

} // namespace Tolmerand::UI
