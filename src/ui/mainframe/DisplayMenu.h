// The main menu bar's Display menu: view alignment, projection and views, view direction and
// rotation centre, atom styles and design rules, the background and the visibility switches of
// the active structure. What is enabled and marked is a function of one state read per frame.
#pragma once

#include <cstdint>   // the item ids, entity ids
#include <optional>  // no shared style
#include <string>    // view labels
#include <vector>    // views

class DocumentList;
class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

struct DisplayMenuState {
    bool any = false;           // the document list holds a live structure
    bool periodic = false;      // the active structure has a valid periodic cell
    bool camera = false;        // its active camera exists
    bool perspective = false;   // … and projects in perspective
    bool hasAtoms = false;
    bool hasBonds = false;
    std::uint32_t activeCamera = 0;
    // Scene::VisibilityBit set; every switch on without an active structure.
    std::uint32_t visibility = 0xffffffffu;
    // The style every non-hydrogen atom shares; none when they differ or there are none.
    std::optional<std::int32_t> sharedStyle;
    struct View {
        std::string label;      // "{tag}##view{k}", k counted from 1
        std::uint32_t camera;   // entity id
        bool active;
    };
    std::vector<View> views;    // the structure's views in list order (read only with a camera)
};
// Reads the state of the active structure; takes each structure lock briefly.
[[nodiscard]] DisplayMenuState displayMenuState(DocumentList& documents);

enum class DisplayItem : std::uint8_t {
    AlignView, CycleAlignment, Perspective, ResetView, CreateView, CycleView, SetView, SetViewDirection,
    SetCenterOfRotation, SetAtomStyle, ApplyAtomDesignRules, ApplyBondDesignRules, BackgroundPresets,
    BackgroundGradient, ShowHydrogenAtoms, ShowAtoms, ShowBonds, ShowBoxes, ShowLabels, ShowLines,
    ShowMultipleBonds, ShowOnScreenDrawings, ShowPolyhedra, ShowReferenceAxes, ShowSurfaces, ShowVectors,
};
inline constexpr int kDisplayItemCount = static_cast<int>(DisplayItem::ShowVectors) + 1;

[[nodiscard]] bool displayItemEnabled(DisplayItem item, const DisplayMenuState& state);
[[nodiscard]] bool displayItemMarked(DisplayItem item, const DisplayMenuState& state);
// What choosing a plain item does (posts its events or opens its dialog); submenus do nothing.
void chooseDisplayItem(MainFrameContext& context, DisplayItem item, const DisplayMenuState& state);

// The labels of "Set Atom Style…" by AtomStyle value 0 to 5.
inline constexpr const char* kDisplayAtomStyles[6] = {"Spheres", "Ellipsoids", "Ellipsoids with Lines",
                                                      "Space Filling", "Covalent", "Normalized"};

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawDisplayMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
