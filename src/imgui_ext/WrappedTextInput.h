// A multi-line text input whose long lines wrap at the box's width (the later release's
// ImGuiInputTextFlags_WordWrap), over 1.86's InputTextMultiline, which lets them run past the
// box. The box shows the text with a line break at each wrap; the breaks are the widget's own
// and never reach the edited text or the clipboard.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once
#include <imgui.h>      // ImVec2, ImGuiInputTextFlags
#include <string>       // the edited text
#include <string_view>  // WrapText's input
#include <vector>       // the wrap offsets

namespace ImGuiExt {

// The text as a box of `width` pixels shows it in the current font: `display` is the text with a
// '\n' inserted wherever a line is wider than the width, after the blanks at that point (a word
// wider than the width is broken inside); `breaks` holds those inserted '\n' offsets in
// `display`, ascending. A width of 0 or less wraps nothing.
struct WrappedText {
    std::string display;
    std::vector<int> breaks;
};
WrappedText WrapText(std::string_view text, float width);

// InputTextMultiline over `text` that grows as the user types, its lines wrapped at the box's
// inner width; true when the text changed in this frame. `flags` as for InputTextMultiline
// (the callback flags are the widget's own). One wrap record per id of the current context,
// kept while the context lives.
bool InputTextMultilineWrapped(const char* label, std::string& text, const ImVec2& size = ImVec2(0, 0),
                               ImGuiInputTextFlags flags = 0);

} // namespace ImGuiExt
