// The frame the three confirmation popups share: centred on the main viewport, padding 12 × 12,
// no border, opened on the first draw, and the window removed once its popup has closed.
#pragma once

#include <cstdint>  // kinds
#include <functional>  // the body

#include <imgui.h>  // ImVec2

#include "ui/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

// The button width (10 × the width of "m") and gap (0.1 × width) of the exit and save popups.
struct ConfirmationButtons {
    float width = 0;
    float gap = 0;
};
ConfirmationButtons confirmationButtons();

class ConfirmationPopup : public ImGuiLayer {
protected:
    ConfirmationPopup(ImGuiLayerStack* owner, MainFrameContext& context, std::uint32_t kind, int drawOrder,
                      const char* popupId);
    // Opens the popup on the first draw, draws `body` while it is open, and asks to be removed
    // once it has closed.
    void drawPopup(const std::function<void()>& body);
    // The message, then 10 px, a separator and 6 px.
    static void drawMessage(const char* text);
    // Whether Escape (or another key index) was released this frame.
    static bool released(int key);

    MainFrameContext& context_;
    const char* popupId_;
    bool focusPlaced_ = false;   // the first button took the keyboard focus
};

} // namespace Tolmerand::UI
