// "DockspaceWindow": the full-size host window over the main viewport's work area that later
// releases dock every window into. This Dear ImGui has no docking, so here it is a plain window
// without decoration, background or inputs (clicks pass to the scene); toasts are placed inside
// it. Layering: ui/imgui_ext/ sits on Dear ImGui alone.
#pragma once

struct ImGuiWindow;

namespace ImGuiExt {

inline constexpr const char* kDockspaceWindowName = "DockspaceWindow";

// Begins the host window for this frame; always pair with endDockspaceWindow.
void beginDockspaceWindow();
void endDockspaceWindow();
// The host window when it was drawn in this or an earlier frame; null otherwise.
ImGuiWindow* findDockspaceWindow();

} // namespace ImGuiExt
