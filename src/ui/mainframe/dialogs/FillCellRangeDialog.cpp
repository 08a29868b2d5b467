/*
 * Edits a minimum and a maximum per axis and queues a fill of that range for the active structure.
 * Each frame draws the fields first, then estimates the atom count from their current values, and
 * that estimate decides whether OK is enabled and which message appears. The fill action does no
 * checking of its own and relies on this gate. Without an active structure the dialog asks to be
 * cancelled.
 */
#include "ui/mainframe/dialogs/FillCellRangeDialog.h"

#include <algorithm>  // std::copy

#include <fmt/format.h>   // the estimate's text
#include <imgui.h>        // widgets

#include "actions/events/BuildCommandsEvents.h"   // FillCellRangeEvent
#include "documents/DocumentList.h"           // activeStructure
#include "scene/Structure.h"                      // Structure
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout, listSize

namespace Tolmerand::UI {

FillCellRangeDialog::FillCellRangeDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::FillCellRange)), context(frame)
{
    configureDialog(*this, "Fill Cell Range", "###FillCellRange", 430.0f, 6.5f, " Fill Range");
    // Lets the window follow its content, which grows by a message row when the estimate yields an
    // error or a warning.
    windowFlags |= ImGuiWindowFlags_AlwaysAutoResize;
    onContent = [this] { drawBody(); };
    onOk = [this] { fill(); };
}

void FillCellRangeDialog::drawBody()
{
    const std::shared_ptr<Structure> structure = context.actions.documents.activeStructure().lock();
    // Has to precede everything else, because the estimate below dereferences the structure.
    if (!structure) {
        triggerCancel = true;
        return;
    }
    const DialogColumns columns = dialogColumns(*this);
    const float c = columns.column;
    const float s = columns.spacing;
    pairedHeadings(columns, "Range (min.):", "Range (max.):");
    static constexpr const char* kLabels[3] = {"x / a:", "y / b:", "z / c:"};
    static constexpr const char* kMinIds[3] = {"###xammin", "###ybmmin", "###zcmmin"};
    static constexpr const char* kMaxIds[3] = {"###xammax", "###ybmmax", "###zcmmax"};
    // The fields accept any numbers, even a maximum below its minimum; the estimate rejects such a
    // range afterwards.
    for (int axis = 0; axis < 3; ++axis)
        pairedRow(columns, kLabels[axis], kMinIds[axis], rangeMin[axis], kMaxIds[axis], rangeMax[axis]);
    ImGui::SetCursorPosX(c + s);
    ImGui::Checkbox("Adjust View", &adjustView);
    ImGui::SameLine();
    // Lines the second checkbox up with the maximum fields: with columns of 100 and a spacing of
    // 8, the boxes start at 108 and 216.
    ImGui::SetCursorPosX(2.0f * (c + s));
    ImGui::Checkbox("Add Bonds", &addBonds);

    // Runs after the fields so that an edit made in this frame already counts. The atom count is
    // read under the list's mutex, on every frame, so changes to the structure show up as well.
    estimate = estimateFill(listSize(*structure, &EntityLists::allUnitCellAtoms), rangeMin, rangeMax);
    okEnabled = estimate.accepted();
    rowLabel("Estimated Size:");
    ImGui::SameLine();
    ImGui::SetCursorPosX(c + s);
    // Adds a labelled line below the estimate, with its text starting at the same x as the atom
    // count.
    const auto messageRow = [&](const char* label, const std::string& text) {
        rowLabel(label);
        ImGui::SameLine();
        ImGui::SetCursorPosX(c + s);
        // Wrapped at the window's edge: the dialog is narrower than the longest message.
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str());
        ImGui::PopTextWrapPos();
    };
    switch (estimate.status) {
    case FillEstimateStatus::InvalidRange:
        ImGui::TextUnformatted(fmt::format("{} Atoms", 0).c_str());
        messageRow("Error:", "Invalid range: maximum must be strictly greater than minimum.");
        break;
    case FillEstimateStatus::TooLarge:
        // A count of 0 in this state means there is no figure to show, so the limit is named
        // instead. The formatted strings are temporaries that live until the call ends, which
        // keeps their c_str() pointers valid.
        ImGui::TextUnformatted(estimate.atoms > 0 ? fmt::format("{} Atoms", estimate.atoms).c_str()
                                                  : fmt::format("More than {} Atoms", kMaximumFillAtoms).c_str());
        messageRow("Error:", fmt::format("Exceeds maximum of {}.", kMaximumFillAtoms));
        break;
    case FillEstimateStatus::Slow:
        ImGui::TextUnformatted(fmt::format("{} Atoms", estimate.atoms).c_str());
        messageRow("Warning:", "This may take a while to compute.");
        break;
    case FillEstimateStatus::Fine:
        ImGui::TextUnformatted(fmt::format("{} Atoms", estimate.atoms).c_str());
        break;
    }
}

void FillCellRangeDialog::fill()
{
    FillCellRangeEvent event;
    event.structure = context.actions.documents.activeStructure();
    // Three minima come first, then three maxima: 0, 0, 0 to 2, 1, 1 is sent as {0, 0, 0, 2, 1,
    // 1}.
    event.range = {rangeMin[0], rangeMin[1], rangeMin[2], rangeMax[0], rangeMax[1], rangeMax[2]};
    event.addBonds = addBonds ? 1 : 0;
    event.adjustView = adjustView ? 1 : 0;
    context.enqueue<FillCellRangeEvent>(std::move(event));
}

ImGuiLayer* openFillCellRangeDialog(MainFrameContext& context)
{
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::FillCellRange), [&](ImGuiLayerStack& stack) {
        return std::make_unique<FillCellRangeDialog>(&stack, context);
    });
}

// Takes the range in the order fill sends it. If the dialog is already open, its six numbers are
// overwritten, while the two checkboxes keep their state.
ImGuiLayer* openFillCellRangeDialog(MainFrameContext& context, const std::array<float, 6>& range)
{
    ImGuiLayer* layer = openFillCellRangeDialog(context);
    // The layer of this kind is always this dialog.
    if (layer != nullptr && layer->kind == kindNumber(ImGuiLayerKind::FillCellRange)) {
        auto* dialog = static_cast<FillCellRangeDialog*>(layer);
        // The first three elements are the minima and the rest the maxima, so the split at 3 must
        // match the order used in fill.
        std::copy(range.begin(), range.begin() + 3, dialog->rangeMin);
        std::copy(range.begin() + 3, range.end(), dialog->rangeMax);
    }
    return layer;
}

} // namespace Tolmerand::UI
