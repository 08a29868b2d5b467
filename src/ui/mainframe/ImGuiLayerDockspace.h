// The dock-space window: fills the work area right of the sidebar and below the file tab bar,
// builds the default layout when "UI.ini" holds none, draws the watermark behind the
// pass-through central node and the tab strips of the dock layer.
#pragma once

#include <cstdint>  // kinds, ids
#include <string>   // the layout file

#include <imgui.h>  // ImVec2

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

inline constexpr std::uint32_t kDockspaceKind = 42;

// The default layout, built into the process's dock layer (dockLayout()) with the dock builder:
// a left column (22.5 %) with Navigator and Previews over Inspector and Metadata (55 % of its
// height), a right column (30 % of the rest) with the lists over the analysis windows (40 %), a
// bottom strip (33.3 % of the middle) and the central node.
void buildDefaultDockLayout(std::uint32_t dockSpaceId, ImVec2 size);

class ImGuiLayerDockspace final : public ImGuiLayer {
public:
    ImGuiLayerDockspace(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

    std::uint32_t dockSpaceId = 0;
    // Where the layout is read again on the first draw (empty: nowhere); the interface writes it.
    std::string layoutFile;

private:
    void drawWatermark();

    MainFrameContext& context_;
};

} // namespace Tolmerand::UI
