// Text inputs over a std::string that grows as the user types (Dear ImGui's resize callback),
// for the name, note, label-text and filter fields.
#pragma once

#include <imgui.h>   // ImGuiInputTextFlags, ImVec2
#include <string>    // the edited text

namespace Tolmerand::UI {

// Each answers whether the text changed in this frame.
bool inputString(const char* id, std::string& text, ImGuiInputTextFlags flags = 0);
bool inputStringWithHint(const char* id, const char* hint, std::string& text, ImGuiInputTextFlags flags = 0);
bool inputStringMultiline(const char* id, std::string& text, const ImVec2& size, ImGuiInputTextFlags flags = 0);

} // namespace Tolmerand::UI
