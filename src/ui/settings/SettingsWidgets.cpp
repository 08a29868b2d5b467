#include "ui/settings/SettingsWidgets.h"

#include <imgui.h>  // ImGui

namespace {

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
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.data(), label.data() + label.size());
    ImGui::SameLine(labelX);
}
