// Headings of tabs, popups and windows: a separator with its text embedded, and text in the
// disabled colour.
#pragma once

#include <string_view>  // the texts

namespace Tolmerand::UI {

// A horizontal separator with the text embedded near its left end (Dear ImGui 1.86 has no
// SeparatorText); nothing when the current window skips its items.
void drawText(std::string_view text);
// The text, unformatted, in the style's disabled-text colour.
void drawDisabledText(std::string_view text);

} // namespace Tolmerand::UI
