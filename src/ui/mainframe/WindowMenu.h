// The main menu bar's Window menu: brings the tool windows to the front or opens them, switches
// the main window between minimised, maximised and full screen, and chooses the UI theme and the
// UI scale.
#pragma once

#include <cstddef>   // theme indices
#include <cstdint>   // the item ids
#include <string>    // labels
#include <vector>    // scale items

class ThemeList;

namespace Tolmerand::UI {

class ImGuiLayer;
struct MainFrameContext;

enum class WindowItem : std::uint8_t { Navigator, Inspector, Previews, Metadata, Atoms, Bonds, BondAngles, Distances };

// Show-or-open: a listed (or pending) window of the item's kind gets the focus by its full name
// and nothing is made; otherwise the item's constructor builds a visible window that joins the
// list at the end of the frame. Answers the window, or null when the item has no constructor.
ImGuiLayer* showOrOpenWindow(MainFrameContext& context, WindowItem item);

struct UiScaleItem {
    std::string label;
    float scale = 0.0f;   // 0: automatic
    bool checked = false;
};
// "Automatic ({ratio × 100:.0f}%)" checked when the user scale is 0, then the six presets
// "75%" … "200%", each checked when it is the user scale (within 1e-8).
[[nodiscard]] std::vector<UiScaleItem> uiScaleItems(float userScale, float devicePixelRatio);
// "{name}##theme{index}": themes of one name stay distinct items.
[[nodiscard]] std::string themeItemLabel(const ThemeList& themes, std::size_t index);

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawWindowMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
