// The main menu bar's Selection menu: selecting and deselecting by kind, element and cell, the
// selection mode and filter, and inverting, growing and reducing the selection of the active
// structure. Each item enqueues one selection event; what is enabled is a function of one state.
#pragma once

#include <cstdint>   // the item ids

class DocumentList;

namespace Tolmerand::UI {

struct MainFrameContext;

// Whether each derived list of the active structure is non-empty, read once per frame.
struct SelectionMenuState {
    bool anyStructure = false;
    bool periodic = false;
    bool objects = false, atoms = false, bonds = false, boxes = false, polyhedra = false, vectors = false;
    bool selected = false, selectedAtoms = false, selectedBonds = false, selectedBoxes = false,
         selectedPolyhedra = false, selectedVectors = false;
};
[[nodiscard]] SelectionMenuState selectionMenuState(DocumentList& documents);

enum class SelectionItem : std::uint8_t {
    SelectMolecules, SelectAll, DeselectAll, InvertSelection, GrowSelection, ReduceSelection,
    // "Select…"
    SelectHydrogen, SelectCarbon, SelectMetals, SelectNonMetals, SelectElementTypes, SelectAtoms,
    SelectAtomsInUnitCell, SelectBonds, SelectBoxes, SelectPolyhedra, SelectVectors, SelectBySof,
    // "Deselect…"
    DeselectHydrogen, DeselectCarbon, DeselectMetals, DeselectNonMetals, DeselectElementTypes, DeselectAtoms,
    DeselectAtomsInUnitCell, DeselectBonds, DeselectBoxes, DeselectPolyhedra, DeselectVectors,
};
inline constexpr int kSelectionItemCount = static_cast<int>(SelectionItem::DeselectVectors) + 1;

[[nodiscard]] bool selectionItemEnabled(SelectionItem item, const SelectionMenuState& state);
// Enqueues the item's event for the active structure, or opens the Select By SOF dialog.
void chooseSelectionItem(MainFrameContext& context, SelectionItem item);

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawSelectionMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
