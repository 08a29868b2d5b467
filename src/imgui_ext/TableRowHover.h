// Whether the mouse is over the current row of a table, which Dear ImGui 1.86 does not answer
// (later releases: TableGetHoveredRow): the row's top is noted after TableNextRow, its bottom
// from the row's last item, and the mouse must lie between them inside the table's clip rect.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once

namespace ImGuiExt {

class TableRowHover
{
public:
    // Call right after ImGui::TableNextRow.
    void beginRow();
    // Call after the row's last item; answers whether the mouse is over the row.
    bool endRow() const;

private:
    float top_ = 0.0f;
};

} // namespace ImGuiExt
