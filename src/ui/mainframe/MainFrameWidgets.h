// Small drawing helpers the main frame's windows share: the effective interface scale and theme
// colours by key; the delayed tooltip is the shared widgets' hoverTooltip (ui/core/Widgets.h).
#pragma once

#include <string_view>  // texts and keys

#include <imgui.h>      // ImVec4

#include "ui/core/Widgets.h"  // hoverTooltip, for the windows that include these helpers

namespace Tolmerand::UI {

// The user's interface scale when positive, else the automatic one.
float effectiveUiScale();
// The current theme's colour of a colour key ("SidebarBackground", …); opaque black when the
// key is unknown.
ImVec4 themeColor(std::string_view key);

} // namespace Tolmerand::UI
