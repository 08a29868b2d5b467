/*
 * Gathers a comparison, an occupancy threshold and a replace option, and queues them as one
 * selection event. Drawing edits the fields in place, and the select step copies them into the
 * event without comparing any atoms itself. No structure is stored, so the dialog stays usable
 * while the user switches between structures.
 */
#include "ui/mainframe/dialogs/SelectBySofDialog.h"

#include <imgui.h>   // widgets

#include "actions/events/SelectionEvents.h"       // SelectByValueEvent
#include "documents/DocumentList.h"           // activeStructure
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout

namespace Tolmerand::UI {

namespace {

// The entry number goes into the event unchanged as the comparison code, so reordering or
// renumbering entries changes what is asked for.
constexpr ListEntry kComparisons[] = {
    {0, "< (Lower Than)"}, {1, "<= (Lower Equal Than)"}, {2, "== (Equal)"},
    {3, "> (Greater Than)"}, {4, ">= (Greater Equal Than)"},
};

} // namespace

SelectBySofDialog::SelectBySofDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::SelectBySOF)), context(frame)
{
    configureDialog(*this, "Select By SOF", "###SelectBySOF", 400.0f, 3.0f, " Select");
    onContent = [this] { drawBody(); };
    onOk = [this] { select(); };
}

void SelectBySofDialog::drawBody()
{
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    const DialogColumns columns = dialogColumns(*this);
    rowLabel("Mode:");
    rowInput(columns);
    (void)entryCombo("##mode", kComparisons, comparison);
    rowLabel("SOF Value:");
    rowInput(columns);
    // The buttons step by 0.01, or by 0.1 with Ctrl held. The input itself has no limits, so an
    // edited value is brought into 0 to 1 here.
    if (ImGui::InputFloat("###sofValue", &sofThreshold, 0.01f, 0.1f, "%.3f"))
        sofThreshold = clampEdited(sofThreshold, 0.0f, 1.0f);
    rowLabel("Replace Selection:");
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    ImGui::Checkbox("###replaceSelection", &replaceSelection);
}

void SelectBySofDialog::select()
{
    // The active structure is looked up at the moment of selecting, not when the dialog was
    // opened.
    context.enqueue<SelectByValueEvent>(SelectByValueEvent{context.actions.documents.activeStructure(), sofThreshold,
                                                           comparison, static_cast<std::uint8_t>(replaceSelection)});
}

ImGuiLayer* openSelectBySofDialog(MainFrameContext& context)
{
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::SelectBySOF), [&](ImGuiLayerStack& stack) {
        return std::make_unique<SelectBySofDialog>(&stack, context);
    });
}

} // namespace Tolmerand::UI
