#include "imgui_ext/MultiSelect.h"

#include <algorithm>          // std::min, std::max
#include <imgui.h>            // Dear ImGui
#include <imgui_internal.h>   // GetCurrentWindow, ImGuiWindow::GetID, ImGuiStorage

namespace ImGuiExt {

namespace {

// The scope being submitted; one at a time, on the GUI thread.
struct Scope {
    ImGuiWindow* window = nullptr;
    ImGuiID anchorKey = 0;      // storage keys in the window's state storage
    ImGuiID dragFromKey = 0;
    ImGuiID dragCtrlKey = 0;
    MultiSelectFlags flags = 0;
    MultiSelectIO begin;
    MultiSelectIO end;
    std::int64_t pressed = -1;   // the item pressed in this frame
    bool pressedSelected = false;
    std::int64_t hovered = -1;   // the item under the mouse (rows: by height alone)
};

Scope& scope()
{
    static Scope current;
    return current;
}

bool keyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

} // namespace

MultiSelectIO* BeginMultiSelect(MultiSelectFlags flags, int itemsCount)
{
    Scope& s = scope();
    s = Scope{};
    s.window = ImGui::GetCurrentWindow();
    s.flags = flags;
    s.anchorKey = s.window->GetID("##MultiSelectAnchor");
    s.dragFromKey = s.window->GetID("##MultiSelectDragFrom");
    s.dragCtrlKey = s.window->GetID("##MultiSelectDragCtrl");
    ImGuiStorage* storage = ImGui::GetStateStorage();
    int anchor = storage->GetInt(s.anchorKey, -1);
    if (anchor >= itemsCount) {
        anchor = -1;
        storage->SetInt(s.anchorKey, -1);
    }
    s.begin.itemsCount = s.end.itemsCount = itemsCount;
    s.begin.rangeSrcItem = anchor;

    const ImGuiFocusedFlags focus = (flags & MultiSelectFlags_ScopeWindow) ? ImGuiFocusedFlags_RootAndChildWindows
                                                                         : ImGuiFocusedFlags_None;
    // Keys belong to an active item (a text field's Escape, its Ctrl+A) before they reach the list.
    if (ImGui::IsWindowFocused(focus) && !ImGui::IsAnyItemActive()) {
        const ImGuiIO& io = ImGui::GetIO();
        if ((flags & MultiSelectFlags_ClearOnEscape) && keyPressed(ImGuiKey_Escape))
            s.begin.requests.push_back({SelectionRequestType::SetAll, false, 0, 0});
        else if (!(flags & MultiSelectFlags_NoSelectAll) && io.KeyCtrl && keyPressed(ImGuiKey_A))
            s.begin.requests.push_back({SelectionRequestType::SetAll, true, 0, 0});
    }
    return &s.begin;
}

void MultiSelectItem(std::int64_t index, bool selected)
{
    Scope& s = scope();
    if (s.window == nullptr)
        return;
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
        s.pressed = index;
        s.pressedSelected = selected;
    }
    // A drag keeps the pressed row active, which blocks the hover test of the others: the rows
    // are told apart by the mouse's height alone, as the drag runs along them.
    const float y = ImGui::GetIO().MousePos.y;
    if (y >= ImGui::GetItemRectMin().y && y < ImGui::GetItemRectMax().y && ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        s.hovered = index;
}

MultiSelectIO* EndMultiSelect()
{
    Scope& s = scope();
    if (s.window == nullptr)
        return &s.end;
    ImGuiStorage* storage = s.window->DC.StateStorage;
    const ImGuiIO& io = ImGui::GetIO();
    int anchor = storage->GetInt(s.anchorKey, -1);
    std::vector<SelectionRequest>& out = s.end.requests;

    if (s.pressed >= 0) {
        const std::int64_t i = s.pressed;
        if (io.KeyShift) {
            const std::int64_t from = anchor >= 0 ? anchor : i;
            if (!io.KeyCtrl)
                out.push_back({SelectionRequestType::SetAll, false, 0, 0});
            out.push_back({SelectionRequestType::SetRange, true, std::min(from, i), std::max(from, i)});
            if (anchor < 0)
                anchor = static_cast<int>(i);
        } else if (io.KeyCtrl) {
            out.push_back({SelectionRequestType::SetRange, !s.pressedSelected, i, i});
            anchor = static_cast<int>(i);
        } else {
            out.push_back({SelectionRequestType::SetAll, false, 0, 0});
            out.push_back({SelectionRequestType::SetRange, true, i, i});
            anchor = static_cast<int>(i);
        }
        storage->SetInt(s.anchorKey, anchor);
        // A drag may start from this row (not from a Shift-range, whose end moves instead).
        const bool box = (s.flags & MultiSelectFlags_BoxSelect1d) && !io.KeyShift;
        storage->SetInt(s.dragFromKey, box ? static_cast<int>(i) : -1);
        storage->SetBool(s.dragCtrlKey, io.KeyCtrl);
    } else if (const int from = storage->GetInt(s.dragFromKey, -1); from >= 0) {
        if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) || from >= s.end.itemsCount) {
            storage->SetInt(s.dragFromKey, -1);
        } else if (s.hovered >= 0 && s.hovered != from) {
            if (!storage->GetBool(s.dragCtrlKey, false))
                out.push_back({SelectionRequestType::SetAll, false, 0, 0});
            out.push_back({SelectionRequestType::SetRange, true, std::min<std::int64_t>(from, s.hovered),
                           std::max<std::int64_t>(from, s.hovered)});
        }
    }
    s.end.rangeSrcItem = anchor;
    s.window = nullptr;
    return &s.end;
}

} // namespace ImGuiExt
