/*
 * Opens a child at a height read from the parent window's storage, then lays an invisible button
 * under it whose drag writes a new height back. Begin pushes the storage key and minimum on a
 * stack and End pops them, so nested children must close in reverse order. A dragged height shows
 * at the next Begin.
 */
#include "imgui_ext/ResizableChild.h"

#include <algorithm>          // std::max
#include <vector>             // the open children
#include <imgui_internal.h>   // ImGuiStorage, GetCurrentWindow

namespace ImGuiExt {

namespace {

struct OpenChild {
    ImGuiID key = 0;
    float minHeight = 0.0f;
};

// Children open now, innermost last; GUI thread only, like the context.
std::vector<OpenChild>& openChildren()
{
    static std::vector<OpenChild> stack;
    return stack;
}

} // namespace

float ResizableChildHeight(const char* id, float defaultHeight)
{
    // Reading does not store the default, and no minimum is applied here: a default of 10 is
    // returned as 10 even where BeginResizableChild would use 20.
    return ImGui::GetStateStorage()->GetFloat(ImGui::GetID(id), defaultHeight);
}

bool BeginResizableChild(const char* id, float defaultHeight, float minHeight, bool border, ImGuiWindowFlags flags)
{
    // The key must be taken before BeginChild, while the parent's ID stack and storage are
    // current.
    const ImGuiID key = ImGui::GetID(id);
    const float height = std::max(minHeight, ImGui::GetStateStorage()->GetFloat(key, defaultHeight));
    // Pushed whatever BeginChild answers, because EndResizableChild pops in every case.
    openChildren().push_back({key, minHeight});
    return ImGui::BeginChild(key, ImVec2(0.0f, height), border, flags);
}

void EndResizableChild()
{
    ImGui::EndChild();
    std::vector<OpenChild>& stack = openChildren();
    if (stack.empty())
        return;
    const OpenChild child = stack.back();
    stack.pop_back();
    // After EndChild the last item is the child itself, as laid out in the parent.
    const ImVec2 childSize = ImGui::GetItemRectSize();
    const float width = std::max(1.0f, childSize.x);
    // The border sits in the spacing under the child, so the layout below moves only by the drag.
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y);
    // The child's key keeps the fixed button label distinct among several children of one window.
    ImGui::PushID(static_cast<int>(child.key));
    ImGui::InvisibleButton("##resizeBorder", ImVec2(width, kResizeBorderThickness));
    ImGui::PopID();
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    if (hovered || active) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
        const ImVec2 min = ImGui::GetItemRectMin();
        const float y = min.y + kResizeBorderThickness * 0.5f;
        ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, y), ImVec2(min.x + width, y),
                                            ImGui::GetColorU32(active ? ImGuiCol_SeparatorActive : ImGuiCol_SeparatorHovered),
                                            2.0f);
    }
    if (active) {
        const float delta = ImGui::GetIO().MouseDelta.y;
        // A 200-pixel child dragged by 5 stores 205; dragged by -190 with a minimum of 20 it
        // stores 20, not 10.
        if (delta != 0.0f)
            ImGui::GetStateStorage()->SetFloat(child.key, std::max(child.minHeight, childSize.y + delta));
    }
}

} // namespace ImGuiExt
