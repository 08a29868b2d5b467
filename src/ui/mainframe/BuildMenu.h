// The main menu bar's Build menu: bonds, growing and reducing, fills, polyhedra, centroids,
// boxes, lines, reference axes and removals on the active structure. Which items are enabled
// is a function of a snapshot of the structure's derived lists, so it can be checked alone.
#pragma once

#include <cstddef>   // selection counts
#include <cstdint>   // the item ids

class DocumentList;

namespace Tolmerand::UI {

struct MainFrameContext;

// What the enabling rules read, gathered once per frame in which the menu is open.
struct BuildMenuState {
    bool anyStructure = false;
    bool periodic = false;
    bool atoms = false, bonds = false, boxes = false, labels = false, lines = false, polyhedra = false,
         referenceAxes = false, surfaces = false, vectors = false;
    std::size_t selectedAtoms = 0;
};
[[nodiscard]] BuildMenuState buildMenuState(DocumentList& documents);

enum class BuildItem : std::uint8_t {
    AddBond, DetermineBonds, GrowStructure, ReduceStructure, AdjustView, CompleteFragments, FillAsymmetricUnit,
    FillUnitCell, FillCellRange, PolyhedraMetalCenters, PolyhedraSelectedAtoms, Centroid, CentroidPeriodic, CreateBox,
    CreateUnitCellBox, LineThroughAtoms, AddReferenceAxes, RemoveAll, RemoveLooseAtoms, RemovePeriodicity,
    RemoveAtoms, RemoveBonds, RemoveBoxes, RemoveLabels, RemoveLines, RemovePolyhedra, RemoveReferenceAxes,
    RemoveSurfaces, RemoveVectors, RemoveWeakInteractions,
};
inline constexpr int kBuildItemCount = static_cast<int>(BuildItem::RemoveWeakInteractions) + 1;

[[nodiscard]] bool buildItemEnabled(BuildItem item, const BuildMenuState& state);
// What choosing the item does (posts its event or opens its dialog); RemoveAll is the submenu.
void chooseBuildItem(MainFrameContext& context, BuildItem item, const BuildMenuState& state);

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawBuildMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
