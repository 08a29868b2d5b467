// The file tab bar: a one-line strip under the menu bar, right of the sidebar, with a leading
// Home tab and one tab per open document; the current document's tab is the selected one.
#pragma once

#include <cstdint>  // kinds

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

inline constexpr std::uint32_t kToolBarKind = 33;

// Strip height: font size + 2 × vertical frame padding + 2 × the pushed vertical spacing (4).
float toolBarHeight(float fontSize, float framePaddingY);

class ImGuiLayerToolBar final : public ImGuiLayer {
public:
    ImGuiLayerToolBar(ImGuiLayerStack* owner, MainFrameContext& context);
    void draw() override;

private:
    MainFrameContext& context_;
};

} // namespace Tolmerand::UI
