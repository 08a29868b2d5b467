/*
 * Edits a working copy of a structure's bond-determination settings and turns it into a queued
 * event. The first drawn frame copies the active structure's settings into `values` under a shared
 * lock. Later frames change only that copy, so the structure keeps its old settings until a button
 * runs determineBonds. That method writes the copy back under an exclusive lock and then queues
 * the event with the same values and both flags.
 */
#include "ui/mainframe/dialogs/DetermineBondsDialog.h"

#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock
#include <string>        // identifiers

#include <imgui.h>       // widgets

#include "actions/events/AnalysisEvents.h"          // DetermineBondsEvent
#include "documents/DocumentList.h"             // activeStructure
#include "scene/Structure.h"                        // Structure
#include "scene/contexts/StructureContexts.h"       // getBondDeterminationSettings
#include "ui/core/ImGuiLayerKind.h"                      // ImGuiLayerKind
#include "ui/core/Widgets.h"                             // hoverTooltip
#include "imgui_ext/TextHeadings.h"              // drawText
#include "ui/mainframe/MainFrameContext.h"          // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"     // iconText, configureDialog
#include "ui/mainframe/Icons.h"                     // kCheckCircle

namespace Tolmerand::UI {

namespace {

// The single-precision value one step below the one nearest 0.1, as the fast step.
constexpr float kFastStep = 0.099999994f;

// The value is clamped only in a frame where the field reports an edit, so a loaded number outside
// the range stays until someone touches it. With a maximum of 5, typing 7 stores 5. The label is
// also part of the field's identifier, so two rows of the dialog must not share a label.
void bondValueRow(const char* label, float& value, float maximum, const char* format, const char* tooltip,
                  float inputX)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    hoverTooltip(tooltip);
    ImGui::SameLine();
    ImGui::SetCursorPosX(inputX);
    // A negative width stretches the field to the right edge of the content area, less one pixel.
    ImGui::SetNextItemWidth(-1.0f);
    const std::string id = std::string("###Input_") + label;
    if (ImGui::InputFloat(id.c_str(), &value, 0.01f, kFastStep, format))
        value = clampBondValue(value, maximum);
    hoverTooltip(tooltip);
}

// The checkbox gets its own "##" identifier, which ImGui does not display, because the visible
// label is drawn separately in the left half.
void checkRow(const char* label, const char* id, bool& value, const char* tooltip, float inputX)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label);
    hoverTooltip(tooltip);
    ImGui::SameLine();
    ImGui::SetCursorPosX(inputX);
    ImGui::Checkbox(id, &value);
    hoverTooltip(tooltip);
}

} // namespace

// NaN also ends as 0, through clampEdited.
float clampBondValue(float value, float maximum) { return clampEdited(value, 0.0f, maximum); }
float clampHBondAngle(float degrees) { return clampEdited(degrees, 90.0f, 180.0f); }

// The third button and OK run the same action. The callbacks capture `this`, so the dialog must
// stay at one address for as long as they can be called.
DetermineBondsDialog::DetermineBondsDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::DetermineBonds)), context(frame)
{
    configureDialog(*this, "Determine Bonds", "###DetermineBonds", 500.0f, 12.5f, " OK");
    showThird = true;
    thirdText = iconText(Icon::kCheckCircle, " Apply");
    onContent = [this] { drawBody(); };
    onThird = [this] { determineBonds(); };
    onOk = [this] { determineBonds(); };
}

void DetermineBondsDialog::drawBody()
{
    // Settings are loaded in the first frame, not in the constructor. The flag is cleared even
    // when no structure is active, in which case the member defaults remain.
    if (firstDraw) {
        if (const std::shared_ptr<Structure> structure = context.actions.documents.activeStructure().lock()) {
            std::shared_lock hold(structure->lock);
            values = getBondDeterminationSettings(*structure);
            replaceBonds = true;
            updateMolecules = true;
        }
        firstDraw = false;
    }
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Splits the width in half around one item spacing: for a content width of 508 and a spacing
    // of 8, inputs start at 250 + 8 = 258.
    const float inputX = (contentSize.x - spacing) / 2.0f + spacing;

    drawText("General");
    ImGui::Indent();
    bondValueRow("Covalent Tolerance", values.thrCov, 5.0f, "%.2f Å",
                 "Additive threshold tolerance added to the sum of covalent radii during distance fallback checks.", inputX);
    bondValueRow("Min. Bond Distance", values.minDist, 5.0f, "%.2f Å",
                 "Absolute minimum distance threshold. Atom pairs closer than this will not be evaluated.", inputX);
    bondValueRow("Max. Bond Distance", values.maxDist, 5.0f, "%.2f Å",
                 "Absolute maximum upper bound cutoff limit for distance-based fallback evaluation.", inputX);
    bondValueRow("Min. H-Bond Angle", values.thrHBondAngle, 180.0f, "%.2f deg",
                 "Minimum angle for D–H···A hydrogen bonds.", inputX);
    // The row above allows 0 to 180, so the lower bound of 90 is applied here, in every frame and
    // not just after an edit. Typing 45 passes the row and becomes 90 before the next widget is
    // drawn.
    values.thrHBondAngle = clampHBondAngle(values.thrHBondAngle);
    checkRow("Replace Existing Bonds", "##replace", replaceBonds,
             "Deletes all existing bonds and performs the bond determination.", inputX);
    checkRow("Update Molecule Definitions", "##updateBC", updateMolecules,
             "Updates the internal molecule definitions with the given settings.", inputX);
    ImGui::Unindent();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));

    drawText("Bond Valence Thresholds (O'Keeffe)");
    ImGui::Indent();
    bondValueRow("Standard Hydrogen", values.thrHydrogen, 1.0f, "%.3f vu",
                 "Minimum bond valence threshold to form a standard single bond involving Hydrogen.", inputX);
    bondValueRow("Hydrogen Bond", values.thrHBond, 1.0f, "%.3f vu",
                 "Minimum bond valence threshold to detect a weak Hydrogen-bond interaction.", inputX);
    bondValueRow("Dative Bond", values.thrDative, 1.0f, "%.3f vu",
                 "Minimum bond valence threshold for Lewis acid/base pairs.", inputX);
    bondValueRow("Metallophilic", values.thrMetallophilic, 1.0f, "%.3f vu",
                 "Minimum bond valence threshold for metallophilic interactions.", inputX);
    ImGui::Unindent();
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
}

void DetermineBondsDialog::determineBonds()
{
    // The active structure is fetched once, so the settings written below and the queued event
    // refer to the same one.
    const std::weak_ptr<Structure> weak = context.actions.documents.activeStructure();
    if (const std::shared_ptr<Structure> structure = weak.lock()) {
        // The renderer's tasks read the registry's context under the shared lock.
        std::unique_lock hold(structure->lock);
        getBondDeterminationSettings(*structure) = values;
    }
    context.enqueue<DetermineBondsEvent>(DetermineBondsEvent{weak, values, static_cast<std::uint8_t>(replaceBonds),
                                                             static_cast<std::uint8_t>(updateMolecules)});
}

// The dialog stores the context by reference, so the context has to outlive it.
ImGuiLayer* openDetermineBondsDialog(MainFrameContext& context)
{
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::DetermineBonds), [&](ImGuiLayerStack& stack) {
        return std::make_unique<DetermineBondsDialog>(&stack, context);
    });
}

} // namespace Tolmerand::UI
