/*
 * Collects the options of a charge calculation and queues them as a CalculateChargesEvent; no
 * charge is computed here. The active structure is looked up on the first frame, to preset the
 * selection box, and again in calculate. The event therefore goes to the structure that is active
 * when OK runs, which need not be the one that set the box.
 */
#include "ui/mainframe/dialogs/CalculateChargesDialog.h"

#include <cmath>   // std::fabs

#include <imgui.h>   // widgets

#include "actions/events/AnalysisEvents.h"        // CalculateChargesEvent
#include "documents/DocumentList.h"           // activeStructure
#include "scene/Structure.h"                      // Structure
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/core/Widgets.h"                           // hoverTooltip
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout

namespace Tolmerand::UI {

namespace {

constexpr ListEntry kMethods[] = {
    {0, "QEq", "Charge Equilibrium (QEq)"},
    {1, "QEq-H", "Charge Equilibrium without hydrogen correction (QEq-H)"},
};
// The first row carries 1 and the second 0, so dipoleConvention has to take the entry's number and
// not its row.
constexpr ListEntry kConventions[] = {
    {1, "Chemistry Convention", "Vector points from positive to negative.\nIndicates the shift of electron density."},
    {0, "Physics Convention", "Vector points from negative to positive.\nThe standard mathematical definition."},
};

} // namespace

const char* totalChargeFormat(float charge)
{
    // The magnitude is compared, so negative charges keep the signed format: 2 shows as "+2.0", -1
    // as "-1.0" and 0 as "0.0" without a plus.
    return std::fabs(charge) < 1e-8f ? "%.1f" : "%+.1f";
}

CalculateChargesDialog::CalculateChargesDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::CalculateCharges)), context(frame)
{
    configureDialog(*this, "Calculate Charges", "###CalculateCharges", 430.0f, 4.0f, " Calculate");
    onContent = [this] { drawBody(); };
    onOk = [this] { calculate(); };
}

void CalculateChargesDialog::drawBody()
{
    // The preset is made once, so a box the user clears is not ticked again on the next frame.
    // Without an active structure it stays off.
    if (firstDraw) {
        if (const std::shared_ptr<Structure> structure = context.actions.documents.activeStructure().lock())
            selectionOnly = !listEmpty(*structure, &EntityLists::selectedAtoms);
        firstDraw = false;
    }
    const DialogColumns columns = dialogColumns(*this);
    rowLabel("Selection Only:");
    rowInput(columns);
    ImGui::Checkbox("###selectionOnly", &selectionOnly);
    hoverTooltip("Charges are only calculated for selected atoms.");

    rowLabel("Method:");
    rowInput(columns);
    (void)entryCombo("##method", kMethods, chargeMethod);

    rowLabel("Total Charge:");
    rowInput(columns);
    // The buttons step by 1, and by 0.1 with Ctrl held. The format is chosen from the value before
    // this frame's edit, so a new sign style appears one frame later.
    ImGui::InputFloat("###totalCharge", &totalCharge, 1.0f, 0.1f, totalChargeFormat(totalCharge));

    rowLabel("Dipole Moment:");
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    ImGui::Checkbox("###dipoleMoment", &computeDipole);
    hoverTooltip("Calculates the dipole moment based on the calculated point charges.");
    ImGui::SameLine();
    ImGui::BeginDisabled(!computeDipole);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 0.5f * columns.spacing);
    // The combo edits an int32_t while the field has 8 bits, so it works on a copy that is written
    // back only when a row is reported.
    std::int32_t convention = dipoleConvention;
    if (entryCombo("##dmConvention", kConventions, convention) >= 0)
        dipoleConvention = static_cast<std::uint8_t>(convention);
    ImGui::EndDisabled();
}

void CalculateChargesDialog::calculate()
{
    CalculateChargesEvent event;
    event.structure = context.actions.documents.activeStructure();
    event.method = chargeMethod;
    event.totalCharge = totalCharge;
    event.selectionOnly = selectionOnly ? 1 : 0;
    event.dipoleMoment = computeDipole ? 1 : 0;
    // Sent even with the dipole switched off; dipoleMoment tells whether it is wanted.
    event.dipoleConvention = dipoleConvention;
    context.enqueue<CalculateChargesEvent>(std::move(event));
}

ImGuiLayer* openCalculateChargesDialog(MainFrameContext& context)
{
    // The kind has to match the one the constructor passes to ToolDialog, so change both together.
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::CalculateCharges), [&](ImGuiLayerStack& stack) {
        return std::make_unique<CalculateChargesDialog>(&stack, context);
    });
}

} // namespace Tolmerand::UI
