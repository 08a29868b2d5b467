/*
 * Draws the Properties menu and carries out its commands on the active structure. Each frame
 * drawPropertiesMenu takes one PropertiesMenuState, and that decides which calculation items can
 * be clicked. A click then opens a window or dialog, queues an event, or, for the inertia axes,
 * adds lines to the structure directly and queues the follow-up events. The analysis windows are
 * built through a factory held in the context, so this code knows them only by their kind.
 */
#include "ui/mainframe/PropertiesMenu.h"

#include <array>    // line ends

#include <fmt/format.h>   // tags and notes
#include <imgui.h>        // menus

#include "actions/events/AnalysisEvents.h"   // DetermineHybridizationEvent
#include "actions/events/DisplayEvents.h"    // SortPoolsEvent
#include "documents/DocumentList.h"      // hasStructures, activeStructure
#include "crystal/Inertia.h"                 // inertiaTensor, principalMomentsOfInertia
#include "scene/Structure.h"                 // Structure
#include "scene/lines/LineEntity.h"          // LineEntity
#include "ui/core/ImGuiLayerKind.h"               // ImGuiLayerKind
#include "ui/mainframe/MainFrameContext.h"   // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"   // hoverTooltip
#include "ui/mainframe/MenuPosters.h"        // postStructureChanged
#include "ui/mainframe/dialogs/CalculateChargesDialog.h"  // openCalculateChargesDialog
#include "ui/mainframe/dialogs/CalculateSurfaceDialog.h"  // openCalculateSurfaceDialog
#include "ui/mainframe/dialogs/DialogSupport.h"           // periodicCell, openOrFocus
#include "ui/mainframe/dialogs/ElectronDensityDialog.h"   // openElectronDensityDialog

namespace Tolmerand::UI {

namespace {

// Shared by the two items that stay grey without a periodic cell.
constexpr const char* kRequiresCell = "Requires a periodic structure.";

} // namespace

// The two flags have different sources: anyStructure asks the document list, periodic the active
// structure alone. With no active structure, periodic is false whatever else is open.
PropertiesMenuState propertiesMenuState(DocumentList& documents)
{
    PropertiesMenuState state;
    state.anyStructure = documents.hasStructures();
    // The locked pointer keeps the structure alive while its cell is examined, and is null when
    // there is no active structure.
    const std::shared_ptr<Structure> structure = documents.activeStructure().lock();
    state.periodic = structure && periodicCell(*structure);
    return state;
}

// Takes the tensor of the chosen atoms, derives the principal axes from it and draws one coloured
// line per axis. Nothing here looks for lines of an earlier call, so calling it again adds another
// set.
void addInertiaAxes(MainFrameContext& context, const std::shared_ptr<Structure>& structure)
{
    if (!structure)
        return;
    EntityLists::List atoms = structure->entityLists.copyOf(&EntityLists::selectedAtoms);
    if (atoms.empty())
        atoms = structure->entityLists.copyOf(&EntityLists::allAtoms);
    const InertiaTensor tensor = inertiaTensor(atoms, *structure, false);
    const PrincipalAxes principal = principalMomentsOfInertia(tensor);
    // Elements 12 to 14 of the tensor's matrix are read as the centre, the point shared by the
    // three lines.
    const std::array<double, 3> centre{tensor.m[12], tensor.m[13], tensor.m[14]};
    static constexpr const char* kNames[3] = {"Ixx", "Iyy", "Izz"};
    static constexpr ColorRgba kColors[3] = {{0.73f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.73f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.73f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        // Axis i is column i of a 3×3 matrix stored row by row, so axis 1 is read from elements 1,
        // 4 and 7.
        const double axis[3] = {principal.axes[i], principal.axes[i + 3], principal.axes[i + 6]};
        std::array<double, 3> start{};
        std::array<double, 3> end{};
        for (int k = 0; k < 3; ++k) {
            // Ten units each way along a unit axis give the length of 20: with centre x = 2 and
            // axis (1, 0, 0), the line runs from x = 12 to x = -8.
            start[static_cast<std::size_t>(k)] = centre[static_cast<std::size_t>(k)] + 10.0 * axis[k];
            end[static_cast<std::size_t>(k)] = centre[static_cast<std::size_t>(k)] - 10.0 * axis[k];
        }
        // A line that could not be created comes back null and is skipped, while the remaining
        // axes are still drawn.
        LineEntity line = structure->lineManager.createLine(start, end, kColors[i], 0.02f);
        if (line.isNull())
            continue;
        line.setTag(fmt::format("Principal Axis of Inertia ({:s})", kNames[i]));
        // The moment is written with three decimals and an exponent, so 0.00125 reads 1.250E-03.
        line.setNote(fmt::format("{:s} = {:.3E} kg m²", kNames[i], principal.moments[i]));
    }
    // Queued once after the loop rather than per line, and also when no line could be made.
    context.enqueue<SortPoolsEvent>(SortPoolsEvent{structure});
    postStructureChanged(context, structure);
}

// The analysis windows live in a layer above this one, which builds them.
void openAnalysisWindow(MainFrameContext& context, ImGuiLayerKind kind)
{
    (void)openOrFocus(context.layers, kindNumber(kind), [&](ImGuiLayerStack& stack) -> std::unique_ptr<ImGuiLayer> {
        // Runs with the arguments captured by reference, so it must be used before
        // openAnalysisWindow returns. An empty factory yields a null layer.
        return context.makeAnalysisWindow ? context.makeAnalysisWindow(stack, kind) : nullptr;
    });
}

void drawPropertiesMenu(MainFrameContext& context)
{
    // Must come before any item is drawn, and relies on the bar having pushed exactly one style
    // variable for this menu.
    ImGui::PopStyleVar();
    // Read once, so the items of one frame agree with each other.
    const PropertiesMenuState state = propertiesMenuState(context.actions.documents);
    // The analysis items carry no enabled flag and can be chosen even with no structure open.
    if (ImGui::MenuItem("Bond Valence Sum…"))
        openAnalysisWindow(context, ImGuiLayerKind::BVS);
    if (ImGui::MenuItem("Continuous Shape Measures…"))
        openAnalysisWindow(context, ImGuiLayerKind::CShM);
    if (ImGui::MenuItem("CHN Analysis…"))
        openAnalysisWindow(context, ImGuiLayerKind::CHN);
    if (ImGui::MenuItem("Visible Solid Angle…"))
        openAnalysisWindow(context, ImGuiLayerKind::VSA);
    ImGui::Separator();
    if (ImGui::MenuItem("Powder Pattern…"))
        openAnalysisWindow(context, ImGuiLayerKind::PowderPattern);
    ImGui::Separator();
    if (ImGui::MenuItem("Calculate Charges…", nullptr, false, state.anyStructure))
        (void)openCalculateChargesDialog(context);
    if (ImGui::MenuItem("Determine Hybridization", nullptr, false, state.anyStructure))
        context.enqueue<DetermineHybridizationEvent>(DetermineHybridizationEvent{context.actions.documents.activeStructure()});
    // The structure can be gone by the time it is locked; addInertiaAxes then gets a null pointer
    // and returns at once.
    if (ImGui::MenuItem("Calculate Inertia Axes", nullptr, false, state.anyStructure))
        addInertiaAxes(context, context.actions.documents.activeStructure().lock());
    if (ImGui::MenuItem("Calculate Surface…", nullptr, false, state.periodic))
        (void)openCalculateSurfaceDialog(context);
    // Has to follow its item directly, since ImGui's hover queries concern the last item drawn.
    // The reason is shown only while the item is grey.
    if (!state.periodic)
        hoverTooltip(kRequiresCell);
    if (ImGui::MenuItem("Calculate Electron Density…", nullptr, false, state.periodic))
        (void)openElectronDensityDialog(context);
    if (!state.periodic)
        hoverTooltip(kRequiresCell);
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
