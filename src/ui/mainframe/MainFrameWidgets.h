// Small drawing helpers the main frame's windows share: the effective interface scale, theme
// colours by key, and the delayed tooltip (FIXME-INPUT: the shared widgets' hoverTooltip
// replaces the tooltip here once it lands).
#pragma once

#include <string_view>  // texts and keys

#include <imgui.h>      // ImVec4

namespace Tolmerand::UI {

// The user's interface scale when positive, else the automatic one.
float effectiveUiScale();
// The current theme's colour of a colour key ("SidebarBackground", …); opaque black when the
// key is unknown.
ImVec4 themeColor(std::string_view key);
// The text as a tooltip of the last item, after the normal hover delay, also over disabled items.
void hoverTooltip(std::string_view text);

} // namespace Tolmerand::UI
