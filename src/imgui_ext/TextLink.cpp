#include "imgui_ext/TextLink.h"

#include <imgui.h>   // Dear ImGui

namespace ImGuiExt {

bool TextLink(std::string_view text)
{
    // 1.86 has no link colour: the hovered-button colour stands for it, as elsewhere in the GUI.
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_ButtonHovered);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
    if (!ImGui::IsItemHovered())
        return false;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, colour);
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

} // namespace ImGuiExt
