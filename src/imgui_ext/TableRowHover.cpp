/*
 * Tests the mouse against a table row's rectangle, cut to the table's inner clip rectangle;
 * beginRow and endRow must run on the same object within the same row.
 */
#include "imgui_ext/TableRowHover.h"

#include <imgui.h>
#include <imgui_internal.h>   // ImGuiTable

namespace ImGuiExt {

void TableRowHover::beginRow()
{
    const ImGuiTable* table = ImGui::GetCurrentTable();
    top_ = table ? table->RowPosY1 : 0.0f;
}

bool TableRowHover::endRow() const
{
    const ImGuiTable* table = ImGui::GetCurrentTable();
    if (table == nullptr || !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
        return false;
    const float bottom = ImGui::GetItemRectMax().y + table->CellPaddingY;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImRect& clip = table->InnerClipRect;
    // The far edges are exclusive: with top 100 and bottom 120, y = 120 is already outside.
    return mouse.y >= top_ && mouse.y < bottom && mouse.x >= clip.Min.x && mouse.x < clip.Max.x && mouse.y >= clip.Min.y
           && mouse.y < clip.Max.y;
}

} // namespace ImGuiExt
