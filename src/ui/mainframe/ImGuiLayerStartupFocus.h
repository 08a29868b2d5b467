// The one-shot start-up focus window: in its fourth draw it selects and focuses the Navigator,
// Inspector, Atoms and BVS tabs, so that they are the visible tabs of their nodes, then closes.
#pragma once

#include <cstdint>  // kinds, the countdown

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

inline constexpr std::uint32_t kStartupFocusKind = 59;

class ImGuiLayerStartupFocus final : public ImGuiLayer {
public:
    explicit ImGuiLayerStartupFocus(ImGuiLayerStack* owner);
    void draw() override;

    std::int32_t countdown = 3;
};

} // namespace Tolmerand::UI
