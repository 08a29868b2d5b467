#include "ui/properties/PropertyRow.h"

#include <fmt/format.h>     // button IDs
#include <imgui.h>          // cursor and layout

#include "ui/core/Widgets.h"     // boldLabel, hoverTooltip, iconButton, readOnlyMarker
#include "ui/properties/TypedPropertyRow.h"  // drawTypedRowFrame

namespace Tolmerand::UI {

PropertyRow::PropertyRow(std::string_view label, std::string_view objectId, std::string_view description,
                         std::string_view inputId)
    : label(label), objectId(objectId), description(description), inputId(inputId)
{
}

RowButton rowButton(const PropertyRow& row)
{
    if (row.readOnly)
        return RowButton::ReadOnly;
    if (row.undoEnabled && row.modified)
        return RowButton::Undo;
    return RowButton::None;
}

float drawRowLabel(const PropertyRow& row)
{
    // Measured once before anything is drawn, so that every row's value column lines up.
    const float x = ImGui::GetCursorPosX() + 0.35f * ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x;
    ImGui::AlignTextToFramePadding();
    boldLabel(row.label);
    hoverTooltip(row.description);
    ImGui::SameLine();
    ImGui::SetCursorPosX(x);
    return x;
}

void drawTypedRowFrame(PropertyRow& row, const std::function<void()>& drawValue, const std::function<void()>& undo)
{
    drawRowLabel(row);
    // The value widget always ends one icon button short of the right edge.
    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x - iconButtonWidth());
    drawValue();
    // Decided after the draw callback, so the button appears in the very frame of the change.
    switch (rowButton(row)) {
    case RowButton::ReadOnly:
        ImGui::SameLine();
        readOnlyMarker(fmt::format("readOnly{:s}", row.objectId), "Property is read-only.");
        break;
    case RowButton::Undo:
        ImGui::SameLine();
        iconButton(undo, fmt::format("undo{:s}", row.objectId), true, "Undo");
        break;
    case RowButton::None: break;
    }
    ImGui::Dummy(ImVec2(0.0f, 2.0f));
    ImGui::PopItemWidth();
}

} // namespace Tolmerand::UI
