/*
 * Draws headings in the current window, either as a line broken by text or as plain text in the
 * disabled colour. The separator is measured first, then registered as an item without an ID, and
 * only then painted into the window's draw list.
 */
#include "imgui_ext/TextHeadings.h"

#include <algorithm>         // std::max
#include <imgui.h>           // Dear ImGui
#include <imgui_internal.h>  // GetCurrentWindow, ItemSize, ItemAdd

namespace Tolmerand::UI {

void drawText(std::string_view text)
{
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems)
        return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 label = ImGui::CalcTextSize(begin, end, false);
    const float leadIn = 3.0f * style.ItemSpacing.x;   // the line before the text
    const ImVec2 pos = window->DC.CursorPos;
    // The box reaches the work area's right edge, or further when the text itself is longer.
    const float right = std::max(pos.x + leadIn + label.x, window->WorkRect.Max.x);
    const float height = std::max(label.y, style.FramePadding.y * 2.0f);
    const ImRect box(pos, ImVec2(right, pos.y + height));
    // Layout advances before the clipping test, so a heading scrolled out of view still takes its
    // space.
    ImGui::ItemSize(ImVec2(box.GetWidth(), height), 0.0f);
    if (!ImGui::ItemAdd(box, 0))
        return;
    const float mid = pos.y + height * 0.5f;
    const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Separator);
    ImDrawList* draw = window->DrawList;
    const float gap = style.ItemSpacing.x;
    const float textX = pos.x + leadIn;
    // With a spacing of 8 the text starts 24 pixels in, and this line ends at 16.
    draw->AddLine(ImVec2(pos.x, mid), ImVec2(textX - gap, mid), colour);
    draw->AddText(ImVec2(textX, pos.y + (height - label.y) * 0.5f), ImGui::GetColorU32(ImGuiCol_Text), begin, end);
    if (textX + label.x + gap < right)
        draw->AddLine(ImVec2(textX + label.x + gap, mid), ImVec2(right, mid), colour);
}

void drawDisabledText(std::string_view text)
{
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopStyleColor();
}

} // namespace Tolmerand::UI
