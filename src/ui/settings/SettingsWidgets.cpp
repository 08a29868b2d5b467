/*
 * Small building blocks for settings rows, drawn anew each frame and keeping no state of their
 * own. The text field lets ImGui edit a std::string in place, with a callback that resizes the
 * string on request.
 */
#include "ui/settings/SettingsWidgets.h"

#include "ui/core/Widgets.h"                 // hoverTooltip
#include "imgui_ext/ExtraWidgets.h"  // ImGuiExt::SeparatorText

#include <imgui.h>  // ImGui

namespace {

// ImGui asks here for room for BufTextLen characters. Resizing may move the string's storage, so
// Buf must be pointed at the new data or ImGui would go on writing to the old block.
int resizeCallback(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

} // namespace

bool inputString(const char* label, std::string& text, const char* hint)
{
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackResize;
    // The buffer needs room for the terminator; data() of a std::string has it.
    if (hint != nullptr)
        return ImGui::InputTextWithHint(label, hint, text.data(), text.capacity() + 1, flags, resizeCallback, &text);
    return ImGui::InputText(label, text.data(), text.capacity() + 1, flags, resizeCallback, &text);
}

void settingsRowLabel(std::string_view label, float labelX)
{
    // Without this the text would sit higher than the text inside the framed control that follows
    // on the line.
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    ImGui::SameLine(labelX);
}

const ResolutionPreset* resolutionPresetsButton(const char* popupId, std::string_view tooltip)
{
    if (ImGui::Button(" ... ##openPresets", ImVec2(35.0f, 0.0f)))
        ImGui::OpenPopup(popupId);
    Tolmerand::UI::hoverTooltip(tooltip);
    // Stays null in each frame without a click, so a caller sees a choice once. The pointer refers
    // to the entry in resolutionPresets, not to a copy.
    const ResolutionPreset* chosen = nullptr;
    if (ImGui::BeginPopup(popupId)) {
        for (const ResolutionPreset& preset : resolutionPresets) {
            // A width of 0 marks a heading, which is drawn as a separator and cannot be chosen.
            if (preset.width == 0)
                ImGuiExt::SeparatorText(preset.label);
            else if (ImGui::Selectable(preset.label))
                chosen = &preset;
        }
        ImGui::EndPopup();
    }
    return chosen;
}
