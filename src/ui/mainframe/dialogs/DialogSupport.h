// What the tool dialogs share: the three-column layout of their bodies, labelled input rows,
// cheap reads of the active structure (list sizes, the cell) and find-or-create by kind.
#pragma once

#include <cstddef>      // list sizes
#include <cstdint>      // kinds
#include <memory>       // std::shared_ptr
#include <span>         // list entries
#include <string>       // button texts
#include <string_view>  // labels

#include "scene/EntityLists.h"   // EntityLists::List
#include "ui/core/ImGuiLayer.h"       // ImGuiLayer, ImGuiLayerStack
#include "ui/core/ToolDialog.h"       // ToolDialog

class DocumentList;
class Structure;
struct CellParameters;

namespace Tolmerand::UI {

// Columns of a dialog body of width w: c = (w − s) / 3 with s the horizontal item spacing;
// labels in the first column, inputs from x = s + c with a width of 2c + s.
struct DialogColumns {
    float spacing = 0.0f;
    float column = 0.0f;
    float inputX() const { return spacing + column; }
    float inputWidth() const { return 2.0f * column + spacing; }
};
DialogColumns dialogColumns(const ToolDialog& dialog);

// A label aligned to the frame padding; then, on the same line, the cursor at the input column
// with the next item's width set.
void rowLabel(std::string_view text);
void rowInput(const DialogColumns& columns);

// The headings above the two input columns of the range and box dialogs (at x = s + c and at
// x = 2 (c + s)), and one of their rows: the label, then two fields of width c side by side.
void pairedHeadings(const DialogColumns& columns, const char* first, const char* second);
void pairedRow(const DialogColumns& columns, const char* label, const char* firstId, float& first, const char* secondId,
               float& second);
void pairedRow(const DialogColumns& columns, const char* label, const char* firstId, double& first, const char* secondId,
               double& second);

// An icon followed by its text, as the dialogs' buttons show it.
std::string iconText(const char* icon, std::string_view text);

// The size of one derived list, read under the structure mutex: constant time, whatever the
// structure's size.
std::size_t listSize(const Structure& structure, const EntityLists::List EntityLists::*list);
bool listEmpty(const Structure& structure, const EntityLists::List EntityLists::*list);
// What the menus' states start from: whether the documents hold any live structure, and then
// the active structure (empty when there is none or none is active).
std::shared_ptr<Structure> activeMenuStructure(DocumentList& documents, bool& anyStructure);
// Whether the structure has a usable periodic cell, and then its parameters (shared lock).
bool periodicCell(const Structure& structure, CellParameters* parameters = nullptr);

// The edit rule of a bounded number field: clamped to [low, high]; NaN becomes `low`.
[[nodiscard]] float clampEdited(float value, float low, float high);

// One row of a dialog's list: the value it sets, its label and its hover tooltip (may be null).
struct ListEntry {
    std::int32_t value;
    const char* label;
    const char* tooltip = nullptr;
};
enum class ListFocus : std::uint8_t { FirstRow, SelectedRow, None };
// A combo over the rows showing the row of `value` (the first row for a value not listed); a
// chosen row sets `value`. With `currentTooltip` the closed combo shows the current row's
// tooltip. Answers the index of the row chosen in this frame, or −1.
int entryCombo(const char* id, std::span<const ListEntry> entries, std::int32_t& value,
               ListFocus focus = ListFocus::FirstRow, bool currentTooltip = false);

// The nested table "CoordsTable" of the view dialogs: three rows of a label and a full-width
// float field without step buttons; `ids` null gives each field its row number as identifier.
// Answers whether a field changed.
bool coordinateTable(const char* const labels[3], const char* const ids[3], float values[3], const char* format);

// The view dialogs' table "MainTable" of two proportional columns, on its first row in the left
// column under its section title. False (nothing begun) when the table is clipped.
bool beginMethodTable(const char* left, float leftWeight, const char* right, float rightWeight, const char* title);

// Brings the first window of `kind` to the front, or lists the window `make` builds; answers
// the window either way (null when `make` built none). GUI thread.
template <class Make>
ImGuiLayer* openOrFocus(ImGuiLayerStack& layers, std::uint32_t kind, Make&& make)
{
    return layers.findOrCreate(kind, [&](ImGuiLayerStack& stack) -> std::unique_ptr<ImGuiLayer> {
        auto window = make(stack);
        if (window)
            window->visible = true;
        return window;
    });
}

// Sets the title, the three sizes from toolDialogSize (rows unscaled) and the OK text.
void configureDialog(ToolDialog& dialog, const char* title, const char* id, float width, float rows,
                     std::string_view okText);

} // namespace Tolmerand::UI
