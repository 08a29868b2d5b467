// The windows the user interface lists at start-up, in their fixed order. Their classes belong
// to the layers above the GUI's own (main window, inspector, lists, analysis windows), so the
// caller makes each one; this list only keeps the order and lists them.
#pragma once
#include <functional>  // the window maker
#include <memory>      // the windows' owners

#include "ui/core/ImGuiLayer.h"      // ImGuiLayer, ImGuiLayerStack
#include "ui/core/ImGuiLayerKind.h"  // ImGuiLayerKind

namespace Tolmerand::UI {

// Lists, at once and visible, the window `make` builds for each of the 19 start-up kinds in
// their order: main frame, main menu, tool bar, the three progress popups, dock space,
// navigator, previews, inspector, metadata, the atom, bond and bond-angle lists, BVS, CShM, CHN,
// VSA, start-up focus (a kind it builds none for is left out). Once, before the first window
// pass.
void addStartupWindows(ImGuiLayerStack& list, const std::function<std::unique_ptr<ImGuiLayer>(ImGuiLayerKind)>& make);

} // namespace Tolmerand::UI
