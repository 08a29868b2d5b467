/*
 * Lets Dear ImGui's text inputs, which work on a plain character buffer, edit a std::string in
 * place. The wrappers pass the string's own storage as that buffer and the string itself as user
 * data, so the shared callback can enlarge it during typing.
 */
#include "ui/properties/StringInput.h"

namespace Tolmerand::UI {

namespace {

int resizeString(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* text = static_cast<std::string*>(data->UserData);
        // Growing may move the storage, so ImGui must be given the new address or it would go on
        // writing to the old one.
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

} // namespace

bool inputString(const char* id, std::string& text, ImGuiInputTextFlags flags)
{
    // The extra one is the null terminator, which capacity() does not count.
    return ImGui::InputText(id, text.data(), text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize,
                            resizeString, &text);
}

bool inputStringWithHint(const char* id, const char* hint, std::string& text, ImGuiInputTextFlags flags)
{
    return ImGui::InputTextWithHint(id, hint, text.data(), text.capacity() + 1,
                                    flags | ImGuiInputTextFlags_CallbackResize, resizeString, &text);
}

bool inputStringMultiline(const char* id, std::string& text, const ImVec2& size, ImGuiInputTextFlags flags)
{
    return ImGui::InputTextMultiline(id, text.data(), text.capacity() + 1, size,
                                     flags | ImGuiInputTextFlags_CallbackResize, resizeString, &text);
}

} // namespace Tolmerand::UI
