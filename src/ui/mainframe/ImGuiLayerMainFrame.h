// The main frame: the sidebar of square icon buttons along the main window's left edge under the
// menu bar (New, Open, Save, images, manual; Settings and Notifications at the bottom). Drawn
// first of all windows, it publishes its width for the file tab bar and the dock space.
#pragma once

#include <cstdint>  // kinds

#include <imgui.h>  // ImVec2

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

inline constexpr std::uint32_t kMainFrameKind = 57;

// The sidebar's layout for an effective scale: width w = 36 × scale, square buttons.
struct SidebarGeometry {
    float width = 0;
    ImVec2 button{0, 0};
};
SidebarGeometry sidebarGeometry(float scale);

class ImGuiLayerMainFrame final : public ImGuiLayer {
public:
    ImGuiLayerMainFrame(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

private:
    void drawNewPopup();
    void drawOpenPopup();
    void drawImagePopup();
    void drawNotificationsPopup();
    void pushSavedStyle();
    static void popSavedStyle();

    MainFrameContext& context_;
    SidebarGeometry geometry_;
    ImVec2 savedItemSpacing_{0, 0};
    float savedFrameRounding_ = 0;
    float savedWindowBorderSize_ = 0;
    ImVec2 savedWindowPadding_{0, 0};
    float savedWindowRounding_ = 0;
};

} // namespace Tolmerand::UI
