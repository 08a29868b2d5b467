/*
 * Collects the parameters of a promolecule density grid and queues them as one event; no density
 * is computed here. The first frame lets gridDialogDefaults choose the starting values from the
 * structure and its cell. Every frame reads the active structure's cell again, so the grid-point
 * note follows the current structure and resolution. Pressing Calculate looks up the active
 * structure once more and copies the fields into the event.
 */
#include "ui/mainframe/dialogs/ElectronDensityDialog.h"

#include <imgui.h>   // widgets

#include "actions/events/AnalysisEvents.h"        // CalculateElectronDensityEvent
#include "documents/DocumentList.h"           // activeStructure
#include "kernel/crystal/CellParameters.h"        // CellParameters
#include "scene/Structure.h"                      // Structure
#include "ui/core/ImGuiLayerKind.h"                    // ImGuiLayerKind
#include "ui/core/Widgets.h"                           // hoverTooltip
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/dialogs/DialogSupport.h"   // layout
#include "ui/mainframe/dialogs/GridPointsNote.h"  // gridPointsNote, originDragField

namespace Tolmerand::UI {

namespace {

// The numbers are sent unchanged as the event's filter mode, so they must keep agreeing with the
// code that handles the event.
constexpr ListEntry kFilters[] = {
    {0, "All Atoms",
     "Calculates the promolecule electron density by evaluating the\nsuperposition of spherical atomic densities for all atoms in the unit cell."},
    {1, "Selected Atoms",
     "Restricts the electron density calculation to the currently selected atoms.\nUseful for analyzing specific fragments or functional groups."},
    {2, "Exclude Selected Atoms",
     "Excludes the currently selected atoms from the electron density calculation.\nUseful for excluding solvent molecules or disorders."},
};

} // namespace

// Typing 0.01 gives 0.05, and NaN gives 0.05 as well.
float clampDensityResolution(float resolution) { return clampEdited(resolution, 0.05f, 1.0f); }
float clampCutoffRadius(float radius) { return clampEdited(radius, 1.0f, 15.0f); }

ElectronDensityDialog::ElectronDensityDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::CalculateElectronDensity)), context(frame)
{
    configureDialog(*this, "Calculate Electron Density", "###CalculateElectronDensity", 430.0f, 5.0f, " Calculate");
    onContent = [this] { drawBody(); };
    onOk = [this] { calculate(); };
}

void ElectronDensityDialog::drawBody()
{
    const std::shared_ptr<Structure> structure = context.actions.documents.activeStructure().lock();
    CellParameters cell;
    // The null test must come first, as periodicCell needs a reference. `cell` is used below only
    // when this is true; otherwise a null pointer stands for "no periodic cell".
    const bool periodic = structure && periodicCell(*structure, &cell);
    if (firstDraw) {
        // A true answer starts the dialog on filter 1, the selected atoms. This is tried once,
        // because firstDraw is cleared even when there is no structure.
        if (structure && gridDialogDefaults(*structure, periodic ? &cell : nullptr, gridResolution))
            atomFilter = filterIndex = 1;
        firstDraw = false;
    }
    const DialogColumns columns = dialogColumns(*this);
    rowLabel("Origin (abc):");
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    // The field takes its width as an argument, so only the cursor is placed beforehand and
    // rowInput is not used.
    originDragField(originShift, columns.inputWidth());
    hoverTooltip("Shifts the origin of the computed density in fractional cell coordinates.\nUseful for visualizing "
                 "molecules at cell edges or corners fully and centered\n(e.g., with an offset of 0.5, 0.5, 0.5).");

    rowLabel("Filter Mode:");
    rowInput(columns);
    // The combo edits a local copy, and both members are then set together, only when a row was
    // chosen. The test is `>= 0` because index 0 is a real choice, while −1 means none.
    std::int32_t filter = atomFilter;
    if (entryCombo("##densityMode", kFilters, filter, ListFocus::FirstRow, true) >= 0)
        atomFilter = filterIndex = filter;

    rowLabel("Cutoff Radius:");
    rowInput(columns);
    if (ImGui::InputFloat("###cutoffRad", &cutoffRadius, 0.1f, 1.0f, "%.2f Å"))
        cutoffRadius = clampCutoffRadius(cutoffRadius);
    hoverTooltip("The maximum distance from an atom's center to evaluate its contribution.\nBeyond this radius, the "
                 "atomic electron density is considered zero.\n\nLarger values increase accuracy in sparse regions but "
                 "require more computation.\n5.00 Å is typically sufficient for promolecule calculations.");

    rowLabel("Grid Resolution:");
    rowInput(columns);
    // Clamping happens before the note below is drawn, so the note sees the corrected spacing in
    // the same frame: an entry of 3 is already 1 there.
    if (ImGui::InputFloat("###gridRes", &gridResolution, 0.01f, 0.1f, "%.2f Å"))
        gridResolution = clampDensityResolution(gridResolution);
    hoverTooltip("The spacing between adjacent grid points in Å.\nA smaller value creates smoother, more detailed "
                 "density maps but\nexponentially increases calculation time and memory usage.\n\nRecommendations:\n "
                 "0.10 Å: high-quality rendering\n 0.25 Å: balance of speed and visual quality (default)\n 0.50 Å: "
                 "fast preview for large cells");

    rowLabel("Grid Points:");
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    // Passing the dialog's current resolution each frame keeps the note in step with the field
    // above.
    gridPointsNote(*this, periodic ? &cell : nullptr, gridResolution, columns.inputWidth());
}

void ElectronDensityDialog::calculate()
{
    CalculateElectronDensityEvent event;
    event.structure = context.actions.documents.activeStructure();
    // The cast to unsigned loses nothing, since the listed filters are 0 to 2.
    event.filterMode = static_cast<std::uint32_t>(atomFilter);
    event.gridResolution = gridResolution;
    event.cutoffRadius = cutoffRadius;
    for (int i = 0; i < 3; ++i)
        event.originShift[i] = originShift[i];
    context.enqueue<CalculateElectronDensityEvent>(std::move(event));
}

// The dialog keeps a reference to the context, which therefore has to outlive it.
ImGuiLayer* openElectronDensityDialog(MainFrameContext& context)
{
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::CalculateElectronDensity),
                       [&](ImGuiLayerStack& stack) { return std::make_unique<ElectronDensityDialog>(&stack, context); });
}

} // namespace Tolmerand::UI
