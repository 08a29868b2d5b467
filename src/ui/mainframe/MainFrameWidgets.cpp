/*
 * Looks up the interface scale and theme colours in the shared settings.
 */
#include "ui/mainframe/MainFrameWidgets.h"

#include "settings/SettingsStore.h"  // settings, the theme list
#include "settings/ThemeList.h"      // themeColorKey, ThemeList::color
#include "ui/core/ImGuiLayer.h"           // uiScale

namespace Tolmerand::UI {

float effectiveUiScale()
{
    return uiScale().effective();
}

ImVec4 themeColor(std::string_view key)
{
    // A linear search over the key names, run on each call; the colour is read afresh, so a theme
    // change shows at the next call.
    for (ThemeColorId id = 0; id < kThemeColorCount; ++id)
        if (themeColorKey(id) == key) {
            const ColorRgba c = settings().themes().color(id);
            return ImVec4(c.r, c.g, c.b, c.a);
        }
    return ImVec4(0, 0, 0, 1);
}

} // namespace Tolmerand::UI
