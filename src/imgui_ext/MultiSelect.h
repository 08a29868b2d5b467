// Multi-selection over a list of items, which Dear ImGui 1.86 lacks (later releases:
// BeginMultiSelect): click, Ctrl-click, Shift-range, Ctrl+A, box selection along rows and Escape,
// answered as set-all and set-range requests that the caller applies to its own selection model.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once

#include <cstdint>   // item indices, flags
#include <vector>    // requests


namespace ImGuiExt {

enum class SelectionRequestType : std::uint8_t {
    SetAll = 0,     // every item takes `selected`
    SetRange = 1,   // items rangeFirstItem … rangeLastItem (inclusive) take `selected`
};

struct SelectionRequest {
    SelectionRequestType type = SelectionRequestType::SetAll;
    bool selected = false;
    std::int64_t rangeFirstItem = 0;   // rangeFirstItem <= rangeLastItem
    std::int64_t rangeLastItem = 0;
};

// What a scope answers at its begin and at its end. Requests are to be applied in order; they set
// states (they never toggle), so applying one twice gives the same selection.
struct MultiSelectIO {
    std::vector<SelectionRequest> requests;
    // The item Shift-ranges start from (the last plain or Ctrl-clicked one); −1 when none. A
    // clipped list must still submit this item (ImGuiListClipper::ForceDisplayRangeByIndices).
    std::int64_t rangeSrcItem = -1;
    int itemsCount = 0;
};

enum MultiSelectFlags_ : int {
    MultiSelectFlags_None = 0,
    MultiSelectFlags_ClearOnEscape = 1 << 0,   // Escape while the window is focused clears the selection
    MultiSelectFlags_BoxSelect1d = 1 << 1,     // dragging from one row over others selects the rows between
    MultiSelectFlags_ScopeWindow = 1 << 2,     // the scope is the root window: keys act while it is focused
    MultiSelectFlags_NoSelectAll = 1 << 3,     // Ctrl+A does nothing
};
using MultiSelectFlags = int;

// Opens the scope of the current window (one scope per window; scopes do not nest); the anchor
// and the drag are kept in the window's state storage, so they live and die with it. The answer
// holds the requests from keys of this frame (Escape: set-all false; Ctrl+A: set-all true) and
// stays valid until EndMultiSelect. An anchor beyond `itemsCount` is forgotten.
MultiSelectIO* BeginMultiSelect(MultiSelectFlags flags, int itemsCount);
// Call right after each item of the scope (a Selectable, normally with SpanAllColumns) with its
// index and whether it is drawn selected. Presses and drags over the item are noted.
void MultiSelectItem(std::int64_t index, bool selected);
// Closes the scope; the answer holds the requests of this frame's clicks and box drag:
//   click: set-all false, then set-range {i, i, true}; the anchor becomes i;
//   Ctrl-click: set-range {i, i, not selected}; the anchor becomes i;
//   Shift-click: set-all false, then set-range {anchor … i, true}; Ctrl+Shift keeps the others;
//   a drag from row a held over row b: set-all false (not with Ctrl), then set-range {a … b, true}.
// Valid until the next BeginMultiSelect of any scope.
MultiSelectIO* EndMultiSelect();

} // namespace ImGuiExt
