// A child region whose lower border the user drags to change its height, which Dear ImGui 1.86
// lacks (later releases: ImGuiChildFlags_ResizeY). The height lives in the parent window's state
// storage under the child's id, so it lasts as long as the window.
// Layering: imgui_ext/ uses only Dear ImGui and the standard library.
#pragma once

#include <imgui.h>   // ImGuiWindowFlags

namespace ImGuiExt {

// The thickness of the draggable border under the child, in pixels.
inline constexpr float kResizeBorderThickness = 6.0f;

// ImGui::BeginChild with the full available width and the kept height (`defaultHeight` until the
// user drags, never below `minHeight`). EndResizableChild must follow in every case.
bool BeginResizableChild(const char* id, float defaultHeight, float minHeight = 20.0f, bool border = true,
                         ImGuiWindowFlags flags = 0);
// Ends the child and draws the border below it; dragging it by the mouse changes the height.
void EndResizableChild();
// The kept height of the child `id` of the current window; `defaultHeight` when none is kept.
float ResizableChildHeight(const char* id, float defaultHeight);

} // namespace ImGuiExt
