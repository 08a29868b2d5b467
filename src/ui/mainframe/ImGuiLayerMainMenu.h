// The main menu bar with its ten menu titles; it draws the Structures and Options menus itself
// and calls the operation of each other menu in the frames in which it is open.
#pragma once

#include <cstdint>  // kinds

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

inline constexpr std::uint32_t kMainMenuKind = 43;

class ImGuiLayerMainMenu final : public ImGuiLayer {
public:
    ImGuiLayerMainMenu(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

    MainFrameContext& context;
};

// The inline menus; each first pops the item spacing the bar pushed and ends with EndMenu.
void drawStructuresMenu(MainFrameContext& context);
void drawOptionsMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
