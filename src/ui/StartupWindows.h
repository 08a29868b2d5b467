// The windows the user interface lists at start-up, in their fixed order, and the least form
// that stands in for each window whose subsystem has not been built yet: it has its kind and
// draw order and draws nothing of its own (the dock space draws its host window).
#pragma once
#include <functional>        // the dock space's body
#include <initializer_list>  // replaced kinds
#include <memory>      // the windows' owners

#include "ui/ImGuiLayer.h"      // ImGuiLayer, ImGuiLayerStack
#include "ui/ImGuiLayerKind.h"  // ImGuiLayerKind

namespace Tolmerand::UI {

// FIXME-STANDIN: each kind's own window class replaces its stand-in in makeStartupWindow.
class StandInLayer : public ImGuiLayer
{
public:
    StandInLayer(ImGuiLayerStack* owner, ImGuiLayerKind kind);
    void draw() override;

    int framesDrawn = 0;
    std::function<void()> body;   // drawn inside the dock space's host window, if set
};

// The window of one start-up kind, visible: its own class where it exists, else a stand-in.
std::unique_ptr<ImGuiLayer> makeStartupWindow(ImGuiLayerStack& list, ImGuiLayerKind kind,
                                              const std::function<void()>& dockspaceBody = {});
// Lists the 19 start-up windows at once (main frame, main menu, tool bar, the three progress
// popups, dock space, navigator, previews, inspector, metadata, the atom, bond and bond-angle
// lists, BVS, CShM, CHN, VSA, start-up focus). The dock space's host shows `dockspaceBody`.
void addStartupWindows(ImGuiLayerStack& list, const std::function<void()>& dockspaceBody = {});
// Closes the start-up window of each kind, for a layer above the GUI's own that lists its real
// window of that kind in its place (before the first window pass).
void replaceStartupWindows(ImGuiLayerStack& list, std::initializer_list<ImGuiLayerKind> kinds);

} // namespace Tolmerand::UI
