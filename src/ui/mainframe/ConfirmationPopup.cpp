#include "ui/mainframe/ConfirmationPopup.h"

#include "ui/mainframe/MainFrameContext.h"  // MainFrameContext

namespace Tolmerand::UI {

ConfirmationButtons confirmationButtons()
{
    ConfirmationButtons buttons;
    buttons.width = 10.0f * ImGui::CalcTextSize("m").x;
    buttons.gap = 0.1f * buttons.width;
    return buttons;
}

ConfirmationPopup::ConfirmationPopup(ImGuiLayerStack* owner, MainFrameContext& context, std::uint32_t kind,
                                     int drawOrder, const char* popupId)
    : ImGuiLayer(owner, kind, drawOrder), context_(context), popupId_(popupId)
{
    visible = true;
}

void ConfirmationPopup::drawPopup(const std::function<void()>& body)
{
    if (firstDraw) {
        firstDraw = false;
        ImGui::OpenPopup(popupId_);
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 12));
    if (ImGui::BeginPopupModal(popupId_, nullptr,
                               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize
                                   | ImGuiWindowFlags_NoSavedSettings)) {
        body();
        ImGui::EndPopup();
    }
    ImGui::PopStyleVar(2);
    if (!ImGui::IsPopupOpen(popupId_))
        closeRequested = true;
}

void ConfirmationPopup::drawMessage(const char* text)
{
    ImGui::TextUnformatted(text);
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 6));
}

bool ConfirmationPopup::button(const char* label, ImVec2 size)
{
    const bool pressed = ImGui::Button(label, size);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    for (auto& [name, place] : buttonCentres_)
        if (name == label) {
            place = centre;
            return pressed;
        }
    buttonCentres_.emplace_back(label, centre);
    return pressed;
}

std::optional<ImVec2> ConfirmationPopup::buttonCentre(std::string_view label) const
{
    for (const auto& [name, place] : buttonCentres_)
        if (name == label)
            return place;
    return std::nullopt;
}

bool ConfirmationPopup::released(int key)
{
    return key >= 0 && ImGui::IsKeyReleased(key);
}

} // namespace Tolmerand::UI
