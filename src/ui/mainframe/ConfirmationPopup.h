// The frame the three confirmation popups share: centred on the main viewport, padding 12 × 12,
// no border, opened on the first draw, and the window removed once its popup has closed.
#pragma once

#include <cstdint>      // kinds
#include <functional>   // the body
#include <optional>     // button places
#include <string>       // button labels
#include <string_view>  // lookups
#include <utility>      // std::pair
#include <vector>       // button places

#include <imgui.h>  // ImVec2

#include "ui/core/ImGuiLayer.h"  // ImGuiLayer

namespace Tolmerand::UI {

struct MainFrameContext;

// The button width (10 × the width of "m") and gap (0.1 × width) of the exit and save popups.
struct ConfirmationButtons {
    float width = 0;
    float gap = 0;
};
ConfirmationButtons confirmationButtons();

class ConfirmationPopup : public ImGuiLayer {
public:
    // Where a button of the popup was drawn last (screen centre), for driving it by the mouse.
    std::optional<ImVec2> buttonCentre(std::string_view label) const;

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
    // ImGui::Button that remembers where it was drawn.
    bool button(const char* label, ImVec2 size);

    MainFrameContext& context_;
    const char* popupId_;
    std::vector<std::pair<std::string, ImVec2>> buttonCentres_;
};

} // namespace Tolmerand::UI
