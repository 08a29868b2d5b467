/*
 * Provides the layout, locked reads and list or number editing that several tool dialogs build on.
 * A body computes its DialogColumns once per frame and passes them to the row helpers, which
 * depend on ImGui's cursor: label first, then the input position, then the widget. Reads of a
 * structure use two separate locks, structureMutex for the entity lists and the structure's own
 * lock for the cell. Each helper takes its lock itself and releases it before returning.
 */
#include "ui/mainframe/dialogs/DialogSupport.h"

#include <algorithm>       // std::clamp
#include <cmath>           // std::isnan

#include <imgui.h>         // layout
#include <mutex>           // std::lock_guard
#include <shared_mutex>    // std::shared_lock

#include "documents/DocumentList.h"       // hasStructures, activeStructure
#include "kernel/crystal/CellParameters.h"    // CellParameters
#include "scene/Structure.h"                  // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, getUnitCellContext
#include "ui/core/Widgets.h"                        // hoverTooltip
#include "imgui_ext/TextHeadings.h"         // drawText
#include "ui/mainframe/Icons.h"               // kCheckCircle

namespace Tolmerand::UI {

// For a content width of 308 and a spacing of 8, a column is 100 wide, inputs start at 108 and are
// 208 wide: exactly two fields of 100 with one gap of 8.
DialogColumns dialogColumns(const ToolDialog& dialog)
{
    DialogColumns columns;
    columns.spacing = ImGui::GetStyle().ItemSpacing.x;
    columns.column = (dialog.contentSize.x - columns.spacing) / 3.0f;
    return columns;
}

// The end pointer is passed because a string_view need not be null-terminated.
void rowLabel(std::string_view text)
{
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// Call it right after the label and right before the widget: SameLine continues the last item's
// line, and the width applies to the next item only.
void rowInput(const DialogColumns& columns)
{
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.inputX());
    ImGui::SetNextItemWidth(columns.inputWidth());
}

void pairedHeadings(const DialogColumns& columns, const char* first, const char* second)
{
    ImGui::SetCursorPosX(columns.spacing + columns.column);
    ImGui::TextUnformatted(first);
    ImGui::SameLine();
    // Matches where the second field of a paired row begins: with columns of 100 and a spacing of
    // 8, 2 × 108 = 216, which is 108 + 100 + 8.
    ImGui::SetCursorPosX(2.0f * (columns.column + columns.spacing));
    ImGui::TextUnformatted(second);
}

namespace {
// Holds the layout once for float and double rows; `input` draws the field for the given
// identifier and reference. The width is set before each field because the first one uses it up.
template <class T, class Input>
void pairedFields(const DialogColumns& columns, const char* label, const char* firstId, T& first, const char* secondId,
                  T& second, Input input)
{
    rowLabel(label);
    ImGui::SameLine();
    ImGui::SetCursorPosX(columns.column + columns.spacing);
    ImGui::SetNextItemWidth(columns.column);
    input(firstId, first);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(columns.column);
    input(secondId, second);
}
} // namespace

// Nothing is clamped here, so judging the pair, such as minimum against maximum, is up to the
// caller.
void pairedRow(const DialogColumns& columns, const char* label, const char* firstId, float& first, const char* secondId,
               float& second)
{
    pairedFields(columns, label, firstId, first, secondId, second,
                 [](const char* id, float& v) { ImGui::InputFloat(id, &v, 0.25f, 1.0f, "%.3f"); });
}

void pairedRow(const DialogColumns& columns, const char* label, const char* firstId, double& first, const char* secondId,
               double& second)
{
    pairedFields(columns, label, firstId, first, secondId, second,
                 [](const char* id, double& v) { ImGui::InputDouble(id, &v, 0.25, 1.0, "%.3f"); });
}

// No separator is inserted, which is why callers pass texts with a leading space, such as " OK".
std::string iconText(const char* icon, std::string_view text)
{
    std::string result(icon);
    result.append(text);
    return result;
}

// The member pointer selects the list, so one function serves them all. The result is a snapshot:
// the list may change as soon as the mutex is released.
std::size_t listSize(const Structure& structure, const EntityLists::List EntityLists::*list)
{
    std::lock_guard guard(structure.entityLists.structureMutex);
    return (structure.entityLists.*list).size();
}

bool listEmpty(const Structure& structure, const EntityLists::List EntityLists::*list)
{
    return listSize(structure, list) == 0;
}

// A null result with `anyStructure` true means that structures exist but none is active. The
// returned pointer keeps the structure alive while the caller uses it.
std::shared_ptr<Structure> activeMenuStructure(DocumentList& documents, bool& anyStructure)
{
    anyStructure = documents.hasStructures();
    return anyStructure ? documents.activeStructure().lock() : nullptr;
}

// Call it without holding the structure's lock, since it is taken here. The parameters are copied
// out so they can be used after release; when the answer is false, `*parameters` is left
// untouched.
bool periodicCell(const Structure& structure, CellParameters* parameters)
{
    std::shared_lock hold(structure.lock);
    if (!isValidPeriodicCell(structure))
        return false;
    if (parameters != nullptr)
        if (const Scene::UnitCellContext* cell = getUnitCellContext(structure))
            *parameters = cell->cellParameters;
    return true;
}

float clampEdited(float value, float low, float high)
{
    // NaN is tested first because its comparisons are all false, so std::clamp would pass it
    // through. `low` must not exceed `high`.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

int entryCombo(const char* id, std::span<const ListEntry> entries, std::int32_t& value, ListFocus focus,
               bool currentTooltip)
{
    // An empty list draws nothing; the code below needs at least one row to show.
    if (entries.empty())
        return -1;
    std::size_t current = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == value) {
            current = i;
            break;
        }
    int chosen = -1;
    if (ImGui::BeginCombo(id, entries[current].label)) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The second test matters for an unlisted value: with rows 0, 1, 2 and a value of 7,
            // the closed combo shows row 0, but no row is highlighted.
            const bool selected = i == current && entries[i].value == value;
            if (ImGui::Selectable(entries[i].label, selected)) {
                value = entries[i].value;
                // Set on a click even if that row was already current, so callers may see an index
                // without a change of value.
                chosen = static_cast<int>(i);
            }
            if (entries[i].tooltip != nullptr)
                hoverTooltip(entries[i].tooltip);
            if ((focus == ListFocus::FirstRow && i == 0) || (focus == ListFocus::SelectedRow && selected))
                ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    } else if (currentTooltip && entries[current].tooltip != nullptr) {
        hoverTooltip(entries[current].tooltip);
    }
    return chosen;
}

// A false answer also covers a clipped table, where no field is drawn.
bool coordinateTable(const char* const labels[3], const char* const ids[3], float values[3], const char* format)
{
    if (!ImGui::BeginTable("CoordsTable", 2, ImGuiTableFlags_SizingStretchProp))
        return false;
    const float labelWidth = 3.0f * ImGui::CalcTextSize("m").x + ImGui::GetStyle().FramePadding.x;
    ImGui::TableSetupColumn("Label", ImGuiTableColumnFlags_WidthFixed, labelWidth);
    ImGui::TableSetupColumn("Input", ImGuiTableColumnFlags_WidthStretch);
    bool changed = false;
    for (int row = 0; row < 3; ++row) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        rowLabel(labels[row]);
        ImGui::TableSetColumnIndex(1);
        // Keeps the fields apart when `ids` is null and all three share the "##value" identifier.
        ImGui::PushID(row);
        ImGui::SetNextItemWidth(-1.0f);
        // `|=` does not short-circuit, so the remaining fields are still drawn after one has
        // changed.
        changed |= ImGui::InputFloat(ids != nullptr ? ids[row] : "##value", &values[row], 0.0f, 0.0f, format);
        ImGui::PopID();
    }
    ImGui::EndTable();
    return changed;
}

// After a true answer the table is still open: the caller moves to the right column and must call
// EndTable.
bool beginMethodTable(const char* left, float leftWeight, const char* right, float rightWeight, const char* title)
{
    if (!ImGui::BeginTable("MainTable", 2, ImGuiTableFlags_SizingStretchProp))
        return false;
    ImGui::TableSetupColumn(left, ImGuiTableColumnFlags_WidthStretch, leftWeight);
    ImGui::TableSetupColumn(right, ImGuiTableColumnFlags_WidthStretch, rightWeight);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    drawText(title);
    return true;
}

void configureDialog(ToolDialog& dialog, const char* title, const char* id, float width, float rows,
                     std::string_view okText)
{
    dialog.setTitle(title, id);
    // Equal size, minimum and maximum leave no room for resizing.
    dialog.size = dialog.minSize = dialog.maxSize = toolDialogSize(false, width, rows);
    dialog.okText = iconText(Icon::kCheckCircle, okText);
}

} // namespace Tolmerand::UI
