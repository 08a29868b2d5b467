/*
 * Collects the settings of a surface calculation and queues them as a CalculateSurfaceEvent; the
 * grid is not computed here. On each frame drawBody looks up the active structure and its cell,
 * which feed the first-frame defaults and the grid point note at the bottom. Without a structure
 * the form is still drawn. The structure is looked up once more in calculate, so the event names
 * the one active at that moment, even if the defaults came from another.
 */
#include "ui/mainframe/dialogs/CalculateSurfaceDialog.h"

#include <imgui.h>   // widgets

#include "actions/events/AnalysisEvents.h"        // CalculateSurfaceEvent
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

// The numbers run against the rows: row 0 is kind 2 and row 2 is kind 0. That is why drawBody
// stores the row and the kind separately.
constexpr ListEntry kSurfaceTypes[] = {
    {2, "Contact Surface",
     "Maps the volume that can be occupied by the full probe (including its radius).\nGenerates a smooth boundary that "
     "tightly wraps the atoms, estimating the actual volume\nthat can be filled by guest molecules."},
    {1, "Void Space",
     "Maps the volume accessible to the center of a spherical probe.\nUseful for determining where the center of mass "
     "of a gas or solvent\nmolecule can exist without overlapping the framework."},
    {0, "vdW Surface",
     "Calculates the van der Waals surface of the structure.\nRepresents the physical electron cloud boundary of the atoms."},
};
// The numbers are the values of atomFilter, and drawBody sets 1 directly, so renumbering the
// entries means changing it there too.
constexpr ListEntry kFilters[] = {
    {0, "All Atoms",
     "Calculates the surface volume by evaluating the superposition of\nspherical atomic densities for all atoms in the unit cell."},
    {1, "Selected Atoms Only",
     "Restricts the surface volume calculation to the currently selected atoms.\nUseful for analyzing specific fragments or functional groups."},
    {2, "Exclude Selected Atoms",
     "Excludes the currently selected atoms from the surface volume calculation.\nUseful for excluding solvent molecules or disorders."},
};

} // namespace

// The lower bound limits the cost: on a three-dimensional grid, half the spacing means about eight
// times as many points. An entry of 0.05 becomes 0.1 and one of 3 becomes 1.
float clampSurfaceResolution(float resolution) { return clampEdited(resolution, 0.1f, 1.0f); }
float clampProbeRadius(float radius) { return clampEdited(radius, 0.1f, 5.0f); }

CalculateSurfaceDialog::CalculateSurfaceDialog(ImGuiLayerStack* owner_, MainFrameContext& frame)
    : ToolDialog(owner_, kindNumber(ImGuiLayerKind::CalculateSurface)), context(frame)
{
    configureDialog(*this, "Calculate Surface", "###CalculateSurface", 430.0f, 6.0f, " Calculate");
    onContent = [this] { drawBody(); };
    onOk = [this] { calculate(); };
}

void CalculateSurfaceDialog::drawBody()
{
    const std::shared_ptr<Structure> structure = context.actions.documents.activeStructure().lock();
    CellParameters cell;
    // The cell holds usable values only when periodic is true, so both later uses pass a null
    // pointer otherwise.
    const bool periodic = structure && periodicCell(*structure, &cell);
    if (firstDraw) {
        // Done on the first frame only; repeated, it would put the filter back to selected atoms
        // after the user had chosen another.
        if (structure && gridDialogDefaults(*structure, periodic ? &cell : nullptr, gridResolution))
            atomFilter = 1;
        firstDraw = false;
    }
    const DialogColumns columns = dialogColumns(*this);
    rowLabel("Surface Type:");
    rowInput(columns);
    // Row and kind are stored together, and only when a row is reported, so surfaceTypeIndex and
    // surfaceKind go on naming the same entry. Choosing "vdW Surface" gives row 2 and kind 0; the
    // initial values 0 and 2 both name "Contact Surface".
    std::int32_t kind = surfaceKind;
    const int row = entryCombo("##surfaceType", kSurfaceTypes, kind, ListFocus::FirstRow, true);
    if (row >= 0) {
        surfaceTypeIndex = row;
        surfaceKind = kind;
    }

    rowLabel("Origin (abc):");
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    originDragField(originShift, columns.inputWidth());
    hoverTooltip("Shifts the origin of the computed surface in fractional cell coordinates.\nUseful for visualizing "
                 "molecules at cell edges or corners fully and centered\n(e.g., with an offset of 0.5, 0.5, 0.5).");

    rowLabel("Filter Mode:");
    rowInput(columns);
    (void)entryCombo("##calcMode", kFilters, atomFilter);

    rowLabel("Probe Radius:");
    rowInput(columns);
    // Kind 0 uses no probe in this form. The combo above may have changed the kind in this same
    // frame, so the field follows at once. The radius keeps its value while disabled and is still
    // sent by calculate.
    ImGui::BeginDisabled(surfaceKind == 0);
    if (ImGui::InputFloat("###probeRad", &probeRadius, 0.01f, 0.1f, "%.2f Å"))
        probeRadius = clampProbeRadius(probeRadius);
    ImGui::EndDisabled();
    hoverTooltip("The radius of the spherical probe used to evaluate the pores.\nA smaller radius will identify smaller "
                 "cavities and generate larger voids.\n\nCommon Radii:\n1.20 Å: default (hydrogen)\n1.40 Å: H2O\n1.52 Å: "
                 "CO2\n1.80 Å: N2, CH4");

    rowLabel("Grid Resolution:");
    rowInput(columns);
    // The clamp comes before the note below reads the value, so a typed 0 reaches it as 0.1.
    if (ImGui::InputFloat("###gridRes", &gridResolution, 0.01f, 0.1f, "%.2f Å"))
        gridResolution = clampSurfaceResolution(gridResolution);
    hoverTooltip("The spacing between adjacent grid points in Å.\nA smaller value creates smoother, more accurate "
                 "surfaces but\nexponentially increases calculation time and memory usage.\n\nRecommendations:\n 0.15 "
                 "Å: high-quality rendering\n 0.30 Å: balance of speed and visual quality (default)\n 0.50 Å: fast "
                 "preview for large unit cells");

    rowLabel("Grid Points:");
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    gridPointsNote(*this, periodic ? &cell : nullptr, gridResolution, columns.inputWidth());
}

void CalculateSurfaceDialog::calculate()
{
    CalculateSurfaceEvent event;
    event.structure = context.actions.documents.activeStructure();
    // The kind goes out, not the row, so the rows of the list can be reordered without changing
    // what the event means.
    event.surfaceKind = surfaceKind;
    event.gridResolution = gridResolution;
    event.probeRadius = probeRadius;
    for (int i = 0; i < 3; ++i)
        event.originShift[i] = originShift[i];
    event.filterMode = static_cast<std::uint32_t>(atomFilter);
    context.enqueue<CalculateSurfaceEvent>(std::move(event));
}

ImGuiLayer* openCalculateSurfaceDialog(MainFrameContext& context)
{
    // The lambda refers to the caller's context, and the dialog it builds keeps that reference, so
    // the context has to outlive the dialog.
    return openOrFocus(context.layers, kindNumber(ImGuiLayerKind::CalculateSurface),
                       [&](ImGuiLayerStack& stack) { return std::make_unique<CalculateSurfaceDialog>(&stack, context); });
}

} // namespace Tolmerand::UI
