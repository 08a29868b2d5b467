/*
 * Opens, closes and looks up by one shared name the bare window that covers the main viewport's
 * work area and lets mouse input through.
 */
#include "ui/imgui_ext/DockspaceWindow.h"

#include <imgui.h>           // windows, the main viewport
#include <imgui_internal.h>  // FindWindowByName

namespace ImGuiExt {

void beginDockspaceWindow()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove
        | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground
        | ImGuiWindowFlags_NoInputs;
    ImGui::Begin(kDockspaceWindowName, nullptr, flags);
    // Begin has already read the three values, so they are popped here and windows begun inside
    // keep the normal style. The count must match the pushes above.
    ImGui::PopStyleVar(3);
}

void endDockspaceWindow() { ImGui::End(); }

ImGuiWindow* findDockspaceWindow() { return ImGui::FindWindowByName(kDockspaceWindowName); }

} // namespace ImGuiExt
