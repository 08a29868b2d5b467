#include "ui/mainframe/MainFrameWidgets.h"

#include <imgui_internal.h>        // GImGui, HoveredIdTimer

#include "settings/SettingsStore.h"  // settings, the theme list
#include "settings/ThemeList.h"      // themeColorKey, ThemeList::color
#include "ui/ImGuiLayer.h"           // uiScale

namespace Tolmerand::UI {

namespace {
constexpr float kHoverDelaySeconds = 0.30f;   // the normal delay of later Dear ImGui releases
}

float effectiveUiScale()
{
    return uiScale().effective();
}

ImVec4 themeColor(std::string_view key)
{
    for (ThemeColorId id = 0; id < kThemeColorCount; ++id)
        if (themeColorKey(id) == key) {
            const ColorRgba c = settings().themes().color(id);
            return ImVec4(c.r, c.g, c.b, c.a);
        }
    return ImVec4(0, 0, 0, 1);
}

void hoverTooltip(std::string_view text)
{
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        return;
    // Over a disabled item HoveredIdTimer does not run; the hovered-window time stands in.
    const ImGuiContext& g = *GImGui;
    const float hovered = g.HoveredIdTimer > 0.0f ? g.HoveredIdTimer : g.HoveredIdNotActiveTimer;
    if (hovered < kHoverDelaySeconds && !(g.LastItemData.InFlags & ImGuiItemFlags_Disabled))
        return;
    ImGui::BeginTooltip();
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::EndTooltip();
}

} // namespace Tolmerand::UI
