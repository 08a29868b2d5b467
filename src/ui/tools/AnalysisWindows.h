// The analysis windows by kind (BVS, CHN, CShM, VSA, Powder Pattern), for the layers above the
// tools that create them: the UI start-up's real windows and the Properties menu.
#pragma once

#include <memory>   // the window's owner

#include "ui/core/ImGuiLayer.h"       // ImGuiLayer, ImGuiLayerStack
#include "ui/core/ImGuiLayerKind.h"   // ImGuiLayerKind

struct ActionContext;
class SettingsStore;

namespace Tolmerand::UI {

// A new visible window of the kind with its initial state; null for any other kind. `store`
// holds the windows' settings groups (null: defaults, nothing written).
std::unique_ptr<ImGuiLayer> makeAnalysisWindow(ImGuiLayerStack& list, ImGuiLayerKind kind, ActionContext& actions,
                                               SettingsStore* store);

}  // namespace Tolmerand::UI
