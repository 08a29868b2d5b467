// The list windows among the start-up windows: the Atoms, Bonds and Bond Angles lists take the
// places of their stand-ins in the window list.
#pragma once

struct ActionContext;
class SettingsStore;

namespace Tolmerand::UI {

class ImGuiLayerStack;

// Closes the stand-ins of the three lists and queues the windows, which read their settings groups
// from `store` and post their requests through `actions`. Once, before the first frame.
void installListWindows(ImGuiLayerStack& layers, ActionContext& actions, SettingsStore* store);

}  // namespace Tolmerand::UI
