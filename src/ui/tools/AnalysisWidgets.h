// What the analysis windows share: their window frame around a structure, the combo that picks
// the centre atom from the structure's atoms list, a table cell whose text ends at the cell's
// right edge, and the footer's copy and save buttons for a results text.
#pragma once

#include <functional>    // window bodies, result texts
#include <string>        // the preview
#include <string_view>   // cell texts

#include "ecs/Entity.h"   // entt::entity

struct ActionContext;
class Structure;

namespace Tolmerand::UI {

class ImGuiLayer;

// The dockable window `name` with a close button, focused (its tab selected) when its open
// request is set: `body` with the structure, or the centred "No structure active" without one.
// Closing sets closeRequested.
void drawStructureWindow(ImGuiLayer& window, const char* name, Structure* shown,
                         const std::function<void(Structure&)>& body);

// The combo `id` over the full width with `atomLabel` as preview, disabled while the atoms list
// is empty; its entries "{tag}##{position}" in list order, the one whose tag is `atomLabel`
// focused when it opens. Sets `atomLabel` to the atom's tag first while `atom` is an atom.
// Answers whether the user chose an entry (then `atom` is that atom). The caller holds no
// structure lock; the list is copied under the structure mutex only while the combo is open.
bool atomSelector(Structure& structure, const char* id, entt::entity& atom, std::string& atomLabel);

// ImGui::BeginTable of a results table: resizable, reorderable and hideable columns, row
// backgrounds, all borders, fixed-fit sizing, vertical scrolling and tri-state sorting, over the
// full width and the remaining height less one frame-high line for the footer.
bool beginResultsTable(const char* id, int columns);

// The text right-aligned in the current table cell, never left of the cell's start.
void rightAlignedCellText(std::string_view text);

// What the copy and save buttons of a footer name: "shape measures" in the tooltips and toast,
// the save dialog's title, and the ids' suffix.
struct ResultsButtons {
    const char* what;        // "shape measures"
    const char* toastWhat;   // "Shape measures"
    const char* saveTitle;   // "Save Shape Measures"
    const char* idSuffix;    // "CShM"
};
// Two icon buttons on the current line, each (available width − item spacing − settings button
// width) / 2 wide and `height` high, disabled unless `enabled`: copy puts the text on the
// clipboard with a success toast, save asks for a text file to write it to.
void resultsButtons(const ResultsButtons& names, bool enabled, float height, ActionContext& actions,
                    const std::function<std::string()>& text);

}  // namespace Tolmerand::UI
