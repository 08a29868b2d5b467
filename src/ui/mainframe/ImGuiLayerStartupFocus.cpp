/*
 * Waits out a countdown, then brings a fixed set of tabs to the front and asks to be closed.
 */
#include "ui/mainframe/ImGuiLayerStartupFocus.h"

#include <imgui.h>  // SetWindowFocus

#include "imgui_ext/DockLayout.h"  // dockLayout

namespace Tolmerand::UI {

ImGuiLayerStartupFocus::ImGuiLayerStartupFocus(ImGuiLayerStack* owner)
    : ImGuiLayer(owner, kStartupFocusKind, 31337)
{
    visible = true;
}

void ImGuiLayerStartupFocus::draw()
{
    if (countdown != 0) {
        --countdown;
        return;
    }
    for (const char* name : {"Navigator###Navigator", "Inspector###Inspector", "Atoms###Atoms", "BVS###BVS"})
        dockLayout().focusWindow(name);
    // Comes after the loop so that the window focus ends here, not on a tab.
    ImGui::SetWindowFocus("DockspaceWindow");
    closeRequested = true;
}

} // namespace Tolmerand::UI
