// A text link, which Dear ImGui 1.86 lacks (later releases: TextLink): the text in the link
// colour, underlined and with the hand cursor while hovered; the caller decides what a click opens.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once

#include <string_view>   // the text

namespace ImGuiExt {

// Draws the text as one item; answers true in the frame the left button presses it.
bool TextLink(std::string_view text);

} // namespace ImGuiExt
