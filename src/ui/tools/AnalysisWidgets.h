// What the analysis windows share: their window frame around a structure, the combo that picks
// the centre atom from the structure's atoms list, a table cell whose text ends at the cell's
// right edge, and the footer's copy and save buttons for a results text.
#pragma once

#include <functional>    // window bodies, result texts
#include <string>        // the preview
#include <string_view>   // cell texts

#include <cstdint>       // edit counts
#include <memory>        // std::weak_ptr

#include "ecs/Entity.h"   // entt::entity

struct ActionContext;
class DocumentList;
class Structure;

namespace Tolmerand::UI {

// The structure an analysis window shows follows the active structure of the current document:
// when another structure becomes active (the user switched tabs), or the shown one is gone, the
// window shows the active one. An inspect or atom-update event may point the window at another
// structure meanwhile; that holds until the active structure changes again.
class ActiveStructureFollower {
public:
    // Answers whether `shown` was replaced (the window then drops its atom and results).
    bool follow(DocumentList& documents, std::weak_ptr<Structure>& shown);

private:
    std::weak_ptr<Structure> lastActive_;
    bool started_ = false;   // the first call only notes the active structure when one is shown
};

// Whether the atoms or bonds of a structure changed since the last call (the edit count that
// every atom and bond edit raises); the first call for a structure answers true.
class StructureEditWatch {
public:
    bool changed(const Structure& structure);

private:
    const Structure* structure_ = nullptr;
    std::uint64_t edits_ = 0;
};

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
