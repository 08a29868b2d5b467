/*
 * Draws the Build menu from two tables of rows and turns a chosen row into a queued event, a
 * dialog or a settings change. On each draw buildMenuState takes one snapshot of the active
 * structure, buildItemEnabled judges a row from that snapshot alone, and drawItem passes a click
 * with the same snapshot to chooseBuildItem. The posted events carry a weak pointer, so a waiting
 * event does not keep a closed structure alive. A new row needs an entry in the enum, in a table
 * and in both switches.
 */
#include "ui/mainframe/BuildMenu.h"

#include <fmt/format.h>   // icon labels
#include <imgui.h>        // menus

#include "actions/events/BuildCommandsEvents.h"   // FillCellRangeEvent, GrowStructureEvent, …
#include "actions/events/DeleteAllEvents.h"       // DeleteAll…Event
#include "actions/events/ObjectCreationEvents.h"  // AddBondEvent, AddCentroidEvent, …
#include "documents/DocumentList.h"           // hasStructures, activeStructure
#include "scene/Structure.h"                      // Structure
#include "settings/RendererSettings.h"            // rendererSettings, RendererFeature
#include "ui/mainframe/Icons.h"                   // glyphs
#include "ui/mainframe/MainFrameContext.h"        // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"        // hoverTooltip
#include "ui/mainframe/MenuPosters.h"             // the build posters
#include "ui/mainframe/dialogs/CreateBoxDialog.h"       // openCreateBoxDialog
#include "ui/mainframe/dialogs/DetermineBondsDialog.h"  // openDetermineBondsDialog
#include "ui/mainframe/dialogs/DialogSupport.h"         // activeMenuStructure, listEmpty, listSize, periodicCell
#include "ui/mainframe/dialogs/FillCellRangeDialog.h"   // openFillCellRangeDialog
#include "settings/SettingsSaving.h"  // saveSettingsNow

namespace Tolmerand::UI {

namespace {

struct ItemText {
    BuildItem item;
    const char* label;
    // ImGui prints this text at the right of the row but does not listen for the keys, so changing
    // it here changes the hint and not the shortcut. Null leaves the hint out.
    const char* shortcut;
    bool separatorBefore;
};

// The items of the menu itself, top to bottom; the submenu's follow in their own table.
constexpr ItemText kItems[] = {
    {BuildItem::AddBond, "Add Bond", "Ctrl+B", false},
    {BuildItem::DetermineBonds, "Determine Bonds…", nullptr, false},
    {BuildItem::GrowStructure, "Grow Structure", "Ctrl+G", true},
    {BuildItem::ReduceStructure, "Reduce Structure", "Ctrl+R", false},
    {BuildItem::AdjustView, "Adjust View", nullptr, false},
    {BuildItem::CompleteFragments, "Complete Fragments", "C", true},
    {BuildItem::FillAsymmetricUnit, "Fill Asymmetric Unit", nullptr, true},
    {BuildItem::FillUnitCell, "Fill Unit Cell", nullptr, false},
    {BuildItem::FillCellRange, "Fill Cell Range…", nullptr, false},
    {BuildItem::PolyhedraMetalCenters, "Add Polyhedra to Metal Centers", nullptr, true},
    {BuildItem::PolyhedraSelectedAtoms, "Add Polyhedra to Selected Atoms", nullptr, false},
    {BuildItem::Centroid, "Add Centroid to Selection", nullptr, false},
    {BuildItem::CentroidPeriodic, "Add Centroid to Selection (Periodic)", nullptr, false},
    {BuildItem::CreateBox, "Create Box…", nullptr, true},
    {BuildItem::CreateUnitCellBox, "Create Box (Unit Cell)", nullptr, false},
    {BuildItem::LineThroughAtoms, "Create Line through Atoms", nullptr, true},
    {BuildItem::AddReferenceAxes, "Add Reference Axes", nullptr, true},
    {BuildItem::RemoveAll, "Remove All…", nullptr, true},
    {BuildItem::RemoveLooseAtoms, "Remove Loose Atoms", nullptr, false},
    {BuildItem::RemovePeriodicity, "Remove Periodicity", nullptr, false},
};
// The labels begin with an ellipsis because they continue the parent row's "Remove All…". The rows
// go through drawItem like the others, so each is enabled by its own rule.
constexpr ItemText kRemoveItems[] = {
    {BuildItem::RemoveAtoms, "… Atoms", nullptr, false},
    {BuildItem::RemoveBonds, "… Bonds", nullptr, false},
    {BuildItem::RemoveBoxes, "… Boxes", nullptr, false},
    {BuildItem::RemoveLabels, "… Labels", nullptr, false},
    {BuildItem::RemoveLines, "… Lines", nullptr, false},
    {BuildItem::RemovePolyhedra, "… Polyhedra", nullptr, false},
    {BuildItem::RemoveReferenceAxes, "… Reference Axes", nullptr, false},
    {BuildItem::RemoveSurfaces, "… Surfaces", nullptr, false},
    {BuildItem::RemoveVectors, "… Vectors", nullptr, false},
    {BuildItem::RemoveWeakInteractions, "… Weak Interactions", nullptr, false},
};

// The switch lives in the renderer settings and not in BuildMenuState, so it is read afresh at
// each call and does not depend on which structure is active.
bool adjustViewOn() { return rendererSettings().hasFeature(RendererFeature::AdjustCameraOnGrow); }

void toggleAdjustView()
{
    // Bound by reference: setFeature has to change the shared settings, since a local copy would
    // leave adjustViewOn with the old value.
    RendererSettings& settings = rendererSettings();
    settings.setFeature(RendererFeature::AdjustCameraOnGrow, !settings.hasFeature(RendererFeature::AdjustCameraOnGrow));
    // Saved right after the change, so the choice does not wait for some later save.
    saveSettingsNow();
}

// Gives the hover text for a row, or null for a row without one. `enabled` is the value the row
// was drawn with, so the text explains the state the user sees.
const char* tooltipOf(BuildItem item, const BuildMenuState& state, bool enabled)
{
    // The periodic centroid row asks this instead of `enabled`, because it can be disabled for two
    // reasons. With three atoms selected in a structure without a cell it is disabled, yet "Select
    // 2 or more atoms" would be the wrong advice, so the description is shown.
    const bool twoOrMore = state.selectedAtoms >= 2;
    switch (item) {
    case BuildItem::AddBond: return enabled ? nullptr : "Select exactly two atoms to add a bond.";
    case BuildItem::GrowStructure: return "Grows a periodic structure";
    case BuildItem::ReduceStructure: return "Reduces a periodic structure";
    case BuildItem::AdjustView: return "Adjusts the view as the structure grows or reduces";
    // This row does not need a selection, so the text tells which scope applies: with no atom
    // selected it speaks of all molecules, from one atom on of the selected ones.
    case BuildItem::CompleteFragments:
        return state.selectedAtoms >= 1 ? "Completes all selected molecules by adding any missing atoms and bonds."
                                        : "Completes all molecules by adding any missing atoms and bonds.";
    case BuildItem::Centroid:
        return enabled ? "Places a dummy atom at the geometric center of\nthe selected atoms (e.g., for ring centers)."
                       : "Select 2 or more atoms to calculate a centroid.";
    case BuildItem::CentroidPeriodic:
        return twoOrMore ? "Places a dummy atom at the geometric center of\nthe selected atoms for all "
                           "symmetry-equivalent positions."
                         : "Select 2 or more atoms to calculate a centroid.";
    case BuildItem::RemoveWeakInteractions:
        return "Deletes all weak interactions, e.g. hydrogen bonds, van der Waals, and metallophilic interactions.";
    default: return nullptr;
    }
}

void drawItem(MainFrameContext& context, const ItemText& text, const BuildMenuState& state)
{
    if (text.separatorBefore)
        ImGui::Separator();
    const bool enabled = buildItemEnabled(text.item, state);
    // A copy that owns its characters: the icon variants are built by fmt::format, and the c_str()
    // passed to ImGui must stay valid through the call.
    std::string label = text.label;
    if (text.item == BuildItem::GrowStructure)
        label = fmt::format("{:s} {:s}", Icon::kPlusCircle, text.label);
    else if (text.item == BuildItem::ReduceStructure)
        label = fmt::format("{:s} {:s}", Icon::kMinusCircle, text.label);
    // Read before the click is handled, so a tick changed by this click shows from the next draw
    // on. Rows other than Adjust View pass false and have no tick.
    const bool checked = text.item == BuildItem::AdjustView && adjustViewOn();
    // MenuItem returns true only in the frame the row is activated, and not for a disabled row.
    // This is what lets chooseBuildItem act without testing the enabling rule again.
    if (ImGui::MenuItem(label.c_str(), text.shortcut, checked, enabled))
        chooseBuildItem(context, text.item, state);
    if (const char* tooltip = tooltipOf(text.item, state, enabled))
        hoverTooltip(tooltip);
}

} // namespace

BuildMenuState buildMenuState(DocumentList& documents)
{
    BuildMenuState state;
    // The helper also fills in anyStructure through its second argument. The shared pointer keeps
    // the structure alive while the lists below are read.
    const std::shared_ptr<Structure> structure = activeMenuStructure(documents, state.anyStructure);
    // Without a structure the flags stay false and the count stays 0, so the rows that depend on
    // them are disabled.
    if (!structure)
        return state;
    const Structure& s = *structure;
    state.atoms = !listEmpty(s, &EntityLists::allAtoms);
    state.bonds = !listEmpty(s, &EntityLists::allBonds);
    state.boxes = !listEmpty(s, &EntityLists::allBoxes);
    state.labels = !listEmpty(s, &EntityLists::allLabels);
    state.lines = !listEmpty(s, &EntityLists::allLines);
    state.polyhedra = !listEmpty(s, &EntityLists::allPolyhedra);
    state.referenceAxes = !listEmpty(s, &EntityLists::allAxes);
    state.surfaces = !listEmpty(s, &EntityLists::allSurfaces);
    state.vectors = !listEmpty(s, &EntityLists::allVectors);
    // A count and not a flag, since the rules tell apart one atom, exactly two, and two or more.
    state.selectedAtoms = listSize(s, &EntityLists::selectedAtoms);
    state.periodic = periodicCell(s);
    return state;
}

// Depends on its two arguments alone, with no ImGui or document access, so the rules can be tested
// with a hand-filled state.
bool buildItemEnabled(BuildItem item, const BuildMenuState& state)
{
    // Comes before the switch so that it also covers the rows that answer true without looking at
    // anything else, such as Create Box.
    if (!state.anyStructure)
        return false;
    const std::size_t selected = state.selectedAtoms;
    switch (item) {
    case BuildItem::AddBond:
    // Exactly two: with three atoms selected both rows are disabled again, whereas the centroid
    // rule below accepts three.
    case BuildItem::LineThroughAtoms: return selected == 2;
    case BuildItem::DetermineBonds:
    case BuildItem::RemoveLooseAtoms:
    case BuildItem::RemoveAtoms: return state.atoms;
    case BuildItem::GrowStructure:
    case BuildItem::ReduceStructure:
    // Although it changes a setting and not the structure, this row follows the periodic rule like
    // the grow and fill rows it affects.
    case BuildItem::AdjustView:
    case BuildItem::CompleteFragments:
    case BuildItem::FillAsymmetricUnit:
    case BuildItem::FillUnitCell:
    case BuildItem::FillCellRange:
    case BuildItem::CreateUnitCellBox:
    case BuildItem::RemovePeriodicity: return state.periodic;
    case BuildItem::PolyhedraMetalCenters:
    case BuildItem::CreateBox:
    case BuildItem::AddReferenceAxes:
    // The submenu can be opened even if its rows are all disabled, so the user can still see what
    // it offers.
    case BuildItem::RemoveAll: return true;
    case BuildItem::PolyhedraSelectedAtoms: return selected >= 1;
    case BuildItem::Centroid: return selected >= 2;
    case BuildItem::CentroidPeriodic: return state.periodic && selected >= 2;
    case BuildItem::RemoveBonds:
    // The snapshot holds no separate flag for weak interactions, so this row is enabled as soon as
    // the structure has any bond entry.
    case BuildItem::RemoveWeakInteractions: return state.bonds;
    case BuildItem::RemoveBoxes: return state.boxes;
    case BuildItem::RemoveLabels: return state.labels;
    case BuildItem::RemoveLines: return state.lines;
    case BuildItem::RemovePolyhedra: return state.polyhedra;
    case BuildItem::RemoveReferenceAxes: return state.referenceAxes;
    case BuildItem::RemoveSurfaces: return state.surfaces;
    case BuildItem::RemoveVectors: return state.vectors;
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new item is left out.
    return false;
}

// Carries out a row's action without testing whether it is enabled; drawItem gets that from ImGui,
// and another caller has to ask buildItemEnabled first. Of the snapshot it reads only `periodic`,
// for the box dialog.
void chooseBuildItem(MainFrameContext& context, BuildItem item, const BuildMenuState& state)
{
    const std::weak_ptr<Structure> structure = context.actions.documents.activeStructure();
    // CompleteFragmentsEvent takes the switch as a number, 0 or 1, while the fill posters take a
    // bool, hence `adjust != 0` further down.
    const auto adjust = static_cast<std::uint8_t>(adjustViewOn());
    switch (item) {
    case BuildItem::AddBond:
        context.enqueue<AddBondEvent>(AddBondEvent{structure});
        // Stays after the enqueue above, so that the notice of a change does not go ahead of the
        // bond request it belongs to.
        postStructureChanged(context, structure);
        return;
    case BuildItem::DetermineBonds: (void)openDetermineBondsDialog(context); return;
    case BuildItem::GrowStructure: postGrowWholeStructure(context, structure); return;
    case BuildItem::ReduceStructure: postReduceStructure(context, structure); return;
    case BuildItem::AdjustView: toggleAdjustView(); return;
    case BuildItem::CompleteFragments: postCompleteFragments(context, CompleteFragmentsEvent{structure, {}, adjust}); return;
    // The fills follow "Adjust View" as growing does: ticked, the view is fitted to the result.
    case BuildItem::FillAsymmetricUnit: postFillAsymmetricUnit(context, structure, true, adjust != 0); return;
    case BuildItem::FillUnitCell:
        // The range is three lower bounds followed by three upper bounds: 0 to 1 along each axis,
        // which is exactly one cell.
        postCellRangeFill(context, structure, {0, 0, 0, 1, 1, 1}, true, adjust != 0);
        return;
    case BuildItem::FillCellRange: (void)openFillCellRangeDialog(context); return;
    case BuildItem::PolyhedraMetalCenters:
        // The mode is left at the event's own default here; the selected-atoms row below differs
        // only by naming its mode.
        postCreatePolyhedra(context, CreatePolyhedraEvent{.structure = structure});
        return;
    case BuildItem::PolyhedraSelectedAtoms:
        postCreatePolyhedra(context, CreatePolyhedraEvent{.structure = structure, .mode = PolyhedraCenterMode::SelectedAtoms});
        return;
    // The second field is the only difference between the two centroid rows: 0 places one centroid
    // for the selection, 1 asks for the symmetry-equivalent positions too.
    case BuildItem::Centroid: context.enqueue<AddCentroidEvent>(AddCentroidEvent{structure, 0}); return;
    case BuildItem::CentroidPeriodic: context.enqueue<AddCentroidEvent>(AddCentroidEvent{structure, 1}); return;
    case BuildItem::CreateBox: (void)openCreateBoxDialog(context, state.periodic); return;
    case BuildItem::CreateUnitCellBox: context.enqueue<CreateUnitCellBoxEvent>(CreateUnitCellBoxEvent{structure}); return;
    case BuildItem::LineThroughAtoms: context.enqueue<AddLineEvent>(AddLineEvent{structure}); return;
    case BuildItem::AddReferenceAxes: context.enqueue<AddReferenceAxesEvent>(AddReferenceAxesEvent{structure}); return;
    // Nothing to post: drawBuildMenu draws this entry as a submenu, and its rows arrive here under
    // their own items. The case keeps the switch complete.
    case BuildItem::RemoveAll: return;
    case BuildItem::RemoveLooseAtoms: context.enqueue<RemoveLooseAtomsEvent>(RemoveLooseAtomsEvent{structure}); return;
    case BuildItem::RemovePeriodicity: context.enqueue<RemovePeriodicityEvent>(RemovePeriodicityEvent{structure}); return;
    case BuildItem::RemoveAtoms: context.enqueue<DeleteAllAtomsEvent>(DeleteAllAtomsEvent{structure}); return;
    case BuildItem::RemoveBonds: context.enqueue<DeleteAllBondsEvent>(DeleteAllBondsEvent{structure}); return;
    case BuildItem::RemoveBoxes: context.enqueue<DeleteAllBoxesEvent>(DeleteAllBoxesEvent{structure}); return;
    case BuildItem::RemoveLabels: context.enqueue<DeleteAllLabelsEvent>(DeleteAllLabelsEvent{structure}); return;
    case BuildItem::RemoveLines: context.enqueue<DeleteAllLinesEvent>(DeleteAllLinesEvent{structure}); return;
    case BuildItem::RemovePolyhedra: context.enqueue<DeleteAllPolyhedraEvent>(DeleteAllPolyhedraEvent{structure}); return;
    case BuildItem::RemoveReferenceAxes:
        context.enqueue<DeleteAllReferenceAxesEvent>(DeleteAllReferenceAxesEvent{structure});
        return;
    case BuildItem::RemoveSurfaces: context.enqueue<DeleteAllSurfacesEvent>(DeleteAllSurfacesEvent{structure}); return;
    case BuildItem::RemoveVectors: context.enqueue<DeleteAllVectorsEvent>(DeleteAllVectorsEvent{structure}); return;
    case BuildItem::RemoveWeakInteractions:
        context.enqueue<DeleteAllWeakInteractionsEvent>(DeleteAllWeakInteractionsEvent{structure});
        return;
    }
}

// Call it only after BeginMenu has returned true for this menu, with one style variable still
// pushed: it pops that variable and closes the menu itself.
void drawBuildMenu(MainFrameContext& context)
{
    ImGui::PopStyleVar();
    // One snapshot serves the whole draw, so the rows agree with each other even if a click
    // further up has just queued a change.
    const BuildMenuState state = buildMenuState(context.actions.documents);
    for (const ItemText& text : kItems) {
        // The one row that opens a submenu, so it bypasses drawItem and draws its own separator;
        // its separatorBefore flag is not read.
        if (text.item != BuildItem::RemoveAll) {
            drawItem(context, text, state);
            continue;
        }
        ImGui::Separator();
        // EndMenu may be called only when BeginMenu returned true, so it stands inside this block.
        if (ImGui::BeginMenu(text.label, buildItemEnabled(BuildItem::RemoveAll, state))) {
            for (const ItemText& removal : kRemoveItems)
                drawItem(context, removal, state);
            ImGui::EndMenu();
        }
    }
    // Pairs with the caller's BeginMenu, not with the submenu above.
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
