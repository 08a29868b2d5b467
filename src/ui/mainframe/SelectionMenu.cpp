/*
 * Draws the Selection menu from a table and turns a chosen item into an event for the active
 * structure. The SelectionItem value ties the parts together: it indexes the texts in kItems,
 * picks the flag in selectionItemEnabled and picks the event in chooseSelectionItem. Each frame
 * drawSelectionMenu takes one SelectionMenuState and draws runs of consecutive items with it. A
 * new item therefore needs an enumerator, a table row at the same position and a case in both
 * switches.
 */
#include "ui/mainframe/SelectionMenu.h"

#include <imgui.h>   // menus

#include "actions/events/SelectionEvents.h"   // the selection events
#include "documents/DocumentList.h"       // hasStructures, activeStructure
#include "scene/Structure.h"                  // Structure
#include "ui/core/SharedMenus.h"                   // selectionModeMenu, selectionFilterMenu
#include "ui/mainframe/MainFrameContext.h"    // MainFrameContext
#include "ui/mainframe/MainFrameWidgets.h"    // hoverTooltip
#include "ui/mainframe/dialogs/DialogSupport.h"      // activeMenuStructure, listEmpty, periodicCell
#include "ui/mainframe/dialogs/SelectBySofDialog.h"  // openSelectBySofDialog

namespace Tolmerand::UI {

namespace {

using S = SelectionItem;

// The shortcut is only text shown at the right of the item, as ImGui does not act on it; the key
// itself has to be handled elsewhere. A null shortcut or tooltip means there is none.
struct ItemText {
    SelectionItem item;
    const char* label;
    const char* shortcut;
    bool separatorBefore;
    const char* tooltip;
};

// Indexed by SelectionItem.
constexpr ItemText kItems[] = {
    {S::SelectMolecules, "Select Molecule(s)", "Ctrl+M", false, "Expands selection to full molecules."},
    {S::SelectAll, "Select All", "Ctrl+A", false, nullptr},
    {S::DeselectAll, "Deselect All", "Ctrl+D", true, nullptr},
    {S::InvertSelection, "Invert Selection", "Ctrl+I", true, "Flips the selection state of all objects."},
    {S::GrowSelection, "Grow Selection", "Ctrl+Shift+G", true, "Adds adjacent atoms and bonds to the selection."},
    {S::ReduceSelection, "Reduce Selection", "Ctrl+Shift+R", false, "Shrinks selection by removing boundary items."},
    {S::SelectHydrogen, "Select Hydrogen Atoms", nullptr, false, nullptr},
    {S::SelectCarbon, "Select Carbon Atoms", nullptr, false, nullptr},
    {S::SelectMetals, "Select Metal Atoms", nullptr, true, nullptr},
    {S::SelectNonMetals, "Select Non-Metal Atoms", nullptr, false, nullptr},
    {S::SelectElementTypes, "Select Element Type(s)…", nullptr, true, nullptr},
    {S::SelectAtoms, "Select Atoms", nullptr, true, nullptr},
    {S::SelectAtomsInUnitCell, "Select Atoms in Unit Cell", nullptr, false, nullptr},
    {S::SelectBonds, "Select Bonds", nullptr, false, nullptr},
    {S::SelectBoxes, "Select Boxes", nullptr, false, nullptr},
    {S::SelectPolyhedra, "Select Polyhedra", nullptr, false, nullptr},
    {S::SelectVectors, "Select Vectors", nullptr, false, nullptr},
    {S::SelectBySof, "Select by SOF…", nullptr, true, nullptr},
    {S::DeselectHydrogen, "Deselect Hydrogen Atoms", nullptr, false, nullptr},
    {S::DeselectCarbon, "Deselect Carbon Atoms", nullptr, false, nullptr},
    {S::DeselectMetals, "Deselect Metal Atoms", nullptr, true, nullptr},
    {S::DeselectNonMetals, "Deselect Non-Metal Atoms", nullptr, false, nullptr},
    {S::DeselectElementTypes, "Deselect Element Type(s)…", nullptr, true, nullptr},
    {S::DeselectAtoms, "Deselect Atoms", nullptr, true, nullptr},
    {S::DeselectAtomsInUnitCell, "Deselect Atoms in Unit Cell", nullptr, false, nullptr},
    {S::DeselectBonds, "Deselect Bonds", nullptr, false, nullptr},
    {S::DeselectBoxes, "Deselect Boxes", nullptr, false, nullptr},
    {S::DeselectPolyhedra, "Deselect Polyhedra", nullptr, false, nullptr},
    {S::DeselectVectors, "Deselect Vectors", nullptr, false, nullptr},
};
// Catches a missing or surplus row but not two rows in the wrong order. Swapped rows would still
// compile and show one item's label while another item's event is sent.
static_assert(std::size(kItems) == kSelectionItemCount);

// Plain indexing without a bounds check: SelectHydrogen has the value 6 and reads the seventh row.
// The argument must be a real enumerator.
const ItemText& textOf(SelectionItem item) { return kItems[static_cast<int>(item)]; }

// Keeps the order separator, item, tooltip. The separator belongs to the item's row, so it moves
// with the item when the menu is rearranged.
void drawItem(MainFrameContext& context, SelectionItem item, const SelectionMenuState& state)
{
    const ItemText& text = textOf(item);
    if (text.separatorBefore)
        ImGui::Separator();
    // ImGui reports no click on a disabled item, so the enabled test also guards the choice.
    if (ImGui::MenuItem(text.label, text.shortcut, false, selectionItemEnabled(item, state)))
        chooseSelectionItem(context, item);
    // The tooltip is attached to the item just drawn, so nothing may be drawn between the two.
    if (text.tooltip != nullptr)
        hoverTooltip(text.tooltip);
}

// Draws first to last, both included, in enum order. Rearranging SelectionItem therefore
// rearranges the menus, and an enumerator inserted inside a run appears there by itself.
// SelectHydrogen (6) to SelectBySof (17) gives twelve items.
void drawRange(MainFrameContext& context, SelectionItem first, SelectionItem last, const SelectionMenuState& state)
{
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i)
        drawItem(context, static_cast<SelectionItem>(i), state);
}

// Serves the events that are built from the structure alone. The element events carry a second
// value, so chooseSelectionItem enqueues those directly.
template <class Event>
void post(MainFrameContext& context, std::weak_ptr<Structure> structure)
{
    context.enqueue<Event>(Event{std::move(structure)});
}

} // namespace

// Gathers the flags behind the enabled state of the whole menu. Each one only says whether a list
// has entries, so the cost of drawing does not include copying lists.
SelectionMenuState selectionMenuState(DocumentList& documents)
{
    SelectionMenuState state;
    // anyStructure is handed to this call to be filled in, separately from the returned pointer.
    const std::shared_ptr<Structure> structure = activeMenuStructure(documents, state.anyStructure);
    // The remaining flags keep their false defaults, which greys the items that depend on the
    // contents of a structure.
    if (!structure)
        return state;
    // The reference stays valid because the shared pointer above is held until the function
    // returns.
    const Structure& s = *structure;
    // This flag opens the Select submenu, while selected, further down, opens the Deselect
    // submenu. The narrower flags then decide on the items inside them.
    state.objects = !listEmpty(s, &EntityLists::allRenderables);
    state.atoms = !listEmpty(s, &EntityLists::allAtoms);
    state.bonds = !listEmpty(s, &EntityLists::allBonds);
    state.boxes = !listEmpty(s, &EntityLists::allBoxes);
    state.polyhedra = !listEmpty(s, &EntityLists::allPolyhedra);
    state.vectors = !listEmpty(s, &EntityLists::allVectors);
    state.selected = !listEmpty(s, &EntityLists::selectedRenderables);
    state.selectedAtoms = !listEmpty(s, &EntityLists::selectedAtoms);
    state.selectedBonds = !listEmpty(s, &EntityLists::selectedBonds);
    state.selectedBoxes = !listEmpty(s, &EntityLists::selectedBoxes);
    state.selectedPolyhedra = !listEmpty(s, &EntityLists::selectedPolyhedra);
    state.selectedVectors = !listEmpty(s, &EntityLists::selectedVectors);
    state.periodic = periodicCell(s);
    return state;
}


// Depends on its two arguments alone, so it gives the same answer wherever it is asked. With only
// bonds selected, DeselectAll and DeselectBonds are enabled while DeselectAtoms stays grey.
bool selectionItemEnabled(SelectionItem item, const SelectionMenuState& state)
{
    switch (item) {
    // These narrow down or extend from atoms, so it is enough that the structure has some; whether
    // a metal or a hydrogen is among them is not checked.
    case S::SelectMolecules:
    case S::SelectHydrogen:
    case S::SelectCarbon:
    case S::SelectMetals:
    case S::SelectNonMetals:
    case S::SelectAtoms:
    case S::SelectBySof: return state.atoms;
    case S::SelectAll: return state.objects;
    case S::DeselectAll:
    case S::GrowSelection:
    case S::ReduceSelection: return state.selected;
    // Needs only an open structure, not a selection, because inverting an empty selection is
    // meaningful too.
    case S::InvertSelection: return state.anyStructure;
    case S::SelectElementTypes:
    case S::DeselectElementTypes: return false;
    // Both directions ask only for a periodic cell. The deselecting one still needs a selection in
    // practice, since its submenu opens only when something is selected.
    case S::SelectAtomsInUnitCell:
    case S::DeselectAtomsInUnitCell: return state.periodic;
    case S::SelectBonds: return state.bonds;
    case S::SelectBoxes: return state.boxes;
    case S::SelectPolyhedra: return state.polyhedra;
    case S::SelectVectors: return state.vectors;
    case S::DeselectHydrogen:
    case S::DeselectCarbon:
    case S::DeselectMetals:
    case S::DeselectNonMetals:
    case S::DeselectAtoms: return state.selectedAtoms;
    case S::DeselectBonds: return state.selectedBonds;
    case S::DeselectBoxes: return state.selectedBoxes;
    case S::DeselectPolyhedra: return state.selectedPolyhedra;
    case S::DeselectVectors: return state.selectedVectors;
    }
    // Reached only by a value outside the enum. Without a default label, a compiler that warns
    // about incomplete switches can point to a new enumerator that has no case.
    return false;
}

// Does not ask selectionItemEnabled again, so a caller other than the menu has to make that test
// itself.
void chooseSelectionItem(MainFrameContext& context, SelectionItem item)
{
    // The active structure is taken at the moment of the choice. Events carry it as a weak pointer
    // and so do not keep a closed structure alive; their handlers have to lock it.
    const std::weak_ptr<Structure> s = context.actions.documents.activeStructure();
    switch (item) {
    case S::SelectMolecules: post<SelectMoleculesEvent>(context, s); return;
    case S::SelectAll: post<SelectAllEvent>(context, s); return;
    case S::DeselectAll: post<DeselectAllEvent>(context, s); return;
    case S::InvertSelection: post<InvertSelectionEvent>(context, s); return;
    case S::GrowSelection: post<GrowSelectionEvent>(context, s); return;
    case S::ReduceSelection: post<ReduceSelectionEvent>(context, s); return;
    // The number is the atomic number: 1 for hydrogen here, 6 for carbon in the next case.
    case S::SelectHydrogen: context.enqueue<SelectElementEvent>(SelectElementEvent{s, 1}); return;
    case S::SelectCarbon: context.enqueue<SelectElementEvent>(SelectElementEvent{s, 6}); return;
    case S::SelectMetals: post<SelectMetalAtomsEvent>(context, s); return;
    case S::SelectNonMetals: post<SelectNonMetalAtomsEvent>(context, s); return;
    case S::SelectElementTypes:
    case S::DeselectElementTypes: return;
    case S::SelectAtoms: post<SelectAtomsEvent>(context, s); return;
    case S::SelectAtomsInUnitCell: post<SelectAtomsInUnitCellEvent>(context, s); return;
    case S::SelectBonds: post<SelectBondsEvent>(context, s); return;
    case S::SelectBoxes: post<SelectBoxesEvent>(context, s); return;
    case S::SelectPolyhedra: post<SelectPolyhedraEvent>(context, s); return;
    case S::SelectVectors: post<SelectVectorsEvent>(context, s); return;
    // The one case that opens a dialog instead of sending an event; the dialog is given the
    // context and not the structure taken above.
    case S::SelectBySof: (void)openSelectBySofDialog(context); return;
    case S::DeselectHydrogen: context.enqueue<DeselectElementEvent>(DeselectElementEvent{s, 1}); return;
    case S::DeselectCarbon: context.enqueue<DeselectElementEvent>(DeselectElementEvent{s, 6}); return;
    case S::DeselectMetals: post<DeselectMetalAtomsEvent>(context, s); return;
    case S::DeselectNonMetals: post<DeselectNonMetalAtomsEvent>(context, s); return;
    case S::DeselectAtoms: post<DeselectAtomsEvent>(context, s); return;
    case S::DeselectAtomsInUnitCell: post<DeselectAtomsInUnitCellEvent>(context, s); return;
    case S::DeselectBonds: post<DeselectBondsEvent>(context, s); return;
    case S::DeselectBoxes: post<DeselectBoxesEvent>(context, s); return;
    case S::DeselectPolyhedra: post<DeselectPolyhedraEvent>(context, s); return;
    case S::DeselectVectors: post<DeselectVectorsEvent>(context, s); return;
    }
}

void drawSelectionMenu(MainFrameContext& context)
{
    ImGui::PopStyleVar();
    // One reading serves the whole menu, so a choice made in this frame shows in the enabled items
    // from a later frame on.
    const SelectionMenuState state = selectionMenuState(context.actions.documents);
    drawRange(context, S::SelectMolecules, S::SelectAll, state);
    // EndMenu may be called only when BeginMenu returned true, hence its place inside the block. A
    // disabled submenu returns false and its items are skipped.
    if (ImGui::BeginMenu("Select…", state.objects)) {
        drawRange(context, S::SelectHydrogen, S::SelectBySof, state);
        ImGui::EndMenu();
    }
    drawItem(context, S::DeselectAll, state);
    if (ImGui::BeginMenu("Deselect…", state.selected)) {
        drawRange(context, S::DeselectHydrogen, S::DeselectVectors, state);
        ImGui::EndMenu();
    }
    // Drawn by hand because the two shared menus below have no row in kItems that could ask for a
    // separator.
    ImGui::Separator();
    const std::weak_ptr<Structure> structure = context.actions.documents.activeStructure();
    // Holds only the addresses of the context's dispatcher and its mutex, so what the shared menus
    // post goes to the same queue under the same lock.
    const MenuEvents events{&context.actions.dispatcher, &context.actions.dispatcherMutex};
    selectionModeMenu(events, structure);
    selectionFilterMenu(events, structure);
    drawRange(context, S::InvertSelection, S::ReduceSelection, state);
    // Closes the menu that the bar opened, so this function must run only after a BeginMenu that
    // returned true.
    ImGui::EndMenu();
}

} // namespace Tolmerand::UI
