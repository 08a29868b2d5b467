// The GUI library installed here (Dear ImGui 1.86) has fewer style slots than the theme ids
// assume, so ids are mapped to slots by name; colours of ids without a slot are kept in the
// theme but not applied.
#include "ui/core/ThemeStyle.h"

#include <imgui.h>  // ImGui::GetCurrentContext, ImGuiCol_

#include <array>
#include <string_view>

namespace Tolmerand::UI {

namespace {

// The style slot of a theme id in this GUI build, or -1 when the build has none.
int styleSlotOf(ThemeColorId id)
{
    // The header gives the style ids as 0 to 62, so the table has 63 entries and id 63 would read
    // past its end.
    if (id > kThemeStyleColorLast)
        return -1;
    // The lambda runs on the first call and its result lasts for the life of the process. C++ lets
    // one thread build it while others wait; later calls are a plain array read.
    static const auto slots = [] {
        std::array<int, kThemeStyleColorLast + 1> table{};
        // Slot 0 is a real slot, ImGuiCol_Text, so a table left at zero would send unmatched ids
        // to the text colour.
        table.fill(-1);
        // Dear ImGui 1.86 order of ImGuiCol_, with the three tab slots it names differently.
        struct Named { std::string_view key; int slot; };
        // The keys must equal what themeColorKey returns, letter for letter: a misspelt one
        // matches no id, and its slot then goes unthemed without an error. TabSelected, for
        // example, leads to ImGuiCol_TabActive.
        const Named named[] = {
            {"Text", ImGuiCol_Text}, {"TextDisabled", ImGuiCol_TextDisabled}, {"WindowBg", ImGuiCol_WindowBg},
            {"ChildBg", ImGuiCol_ChildBg}, {"PopupBg", ImGuiCol_PopupBg}, {"Border", ImGuiCol_Border},
            {"BorderShadow", ImGuiCol_BorderShadow}, {"FrameBg", ImGuiCol_FrameBg},
            {"FrameBgHovered", ImGuiCol_FrameBgHovered}, {"FrameBgActive", ImGuiCol_FrameBgActive},
            {"TitleBg", ImGuiCol_TitleBg}, {"TitleBgActive", ImGuiCol_TitleBgActive},
            {"TitleBgCollapsed", ImGuiCol_TitleBgCollapsed}, {"MenuBarBg", ImGuiCol_MenuBarBg},
            {"ScrollbarBg", ImGuiCol_ScrollbarBg}, {"ScrollbarGrab", ImGuiCol_ScrollbarGrab},
            {"ScrollbarGrabHovered", ImGuiCol_ScrollbarGrabHovered},
            {"ScrollbarGrabActive", ImGuiCol_ScrollbarGrabActive}, {"CheckMark", ImGuiCol_CheckMark},
            {"SliderGrab", ImGuiCol_SliderGrab}, {"SliderGrabActive", ImGuiCol_SliderGrabActive},
            {"Button", ImGuiCol_Button}, {"ButtonHovered", ImGuiCol_ButtonHovered},
            {"ButtonActive", ImGuiCol_ButtonActive}, {"Header", ImGuiCol_Header},
            {"HeaderHovered", ImGuiCol_HeaderHovered}, {"HeaderActive", ImGuiCol_HeaderActive},
            {"Separator", ImGuiCol_Separator}, {"SeparatorHovered", ImGuiCol_SeparatorHovered},
            {"SeparatorActive", ImGuiCol_SeparatorActive}, {"ResizeGrip", ImGuiCol_ResizeGrip},
            {"ResizeGripHovered", ImGuiCol_ResizeGripHovered}, {"ResizeGripActive", ImGuiCol_ResizeGripActive},
            {"TabHovered", ImGuiCol_TabHovered}, {"Tab", ImGuiCol_Tab}, {"TabSelected", ImGuiCol_TabActive},
            {"TabDimmed", ImGuiCol_TabUnfocused}, {"TabDimmedSelected", ImGuiCol_TabUnfocusedActive},
            {"PlotLines", ImGuiCol_PlotLines}, {"PlotLinesHovered", ImGuiCol_PlotLinesHovered},
            {"PlotHistogram", ImGuiCol_PlotHistogram}, {"PlotHistogramHovered", ImGuiCol_PlotHistogramHovered},
            {"TableHeaderBg", ImGuiCol_TableHeaderBg}, {"TableBorderStrong", ImGuiCol_TableBorderStrong},
            {"TableBorderLight", ImGuiCol_TableBorderLight}, {"TableRowBg", ImGuiCol_TableRowBg},
            {"TableRowBgAlt", ImGuiCol_TableRowBgAlt}, {"TextSelectedBg", ImGuiCol_TextSelectedBg},
            {"DragDropTarget", ImGuiCol_DragDropTarget}, {"NavHighlight", ImGuiCol_NavHighlight},
            {"NavWindowingHighlight", ImGuiCol_NavWindowingHighlight},
            {"NavWindowingDimBg", ImGuiCol_NavWindowingDimBg}, {"ModalWindowDimBg", ImGuiCol_ModalWindowDimBg}};
        // Matching by name lets the ids and ImGuiCol_ be numbered differently; an id whose key is
        // not listed stays at -1.
        for (ThemeColorId id = 0; id <= kThemeStyleColorLast; ++id)
            for (const Named& n : named)
                if (n.key == themeColorKey(id))
                    table[id] = n.slot;
        return table;
    }();
    return slots[id];
}

}  // namespace

// Works on whichever GUI context is current, so the caller must select the right one first;
// UserInterface::initialize does so through ContextScope.
void applyThemeToGuiStyle(const Theme& theme)
{
    if (ImGui::GetCurrentContext() == nullptr)
        return;
    ImGuiStyle& style = ImGui::GetStyle();
    for (ThemeColorId id = 0; id <= kThemeStyleColorLast; ++id) {
        const int slot = styleSlotOf(id);
        if (slot < 0)
            continue;
        const auto it = theme.colors.find(id);
        if (it == theme.colors.end())
            continue;
        // Writes into the live style. Slots skipped above keep what the built-in colours or an
        // earlier theme left there, since nothing is reset between themes.
        style.Colors[slot] = ImVec4(it->second.r, it->second.g, it->second.b, it->second.a);
    }
}

void installThemeStyle()
{
    // Nothing is recoloured here. UserInterface::initialize installs this first, writes the
    // built-in colours, then calls applyCurrent, so the theme lands on top of them.
    setThemeStyleApplier(&applyThemeToGuiStyle);
}

}  // namespace Tolmerand::UI
