#include "imgui_ext/WrappedTextInput.h"

#include <algorithm>         // std::min, std::lower_bound
#include <imgui_internal.h>  // GImGui, ImGuiWindow, CalcItemSize, ImTextCharFromUtf8
#include <map>               // the wrap records
#include <utility>           // std::pair

namespace ImGuiExt {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// One box's record: what it shows and where its own breaks are. While the box is being edited,
// `display` is the buffer the GUI copies its text back into (so it is only changed outside
// the GUI's call), and `shown` with `shownBreaks` is the text the GUI holds after the last callback.
struct WrapRecord {
    std::string display;
    std::vector<int> breaks;
    std::string shown;
    std::vector<int> shownBreaks;
    int selectionStart = 0;   // in `shown`, after the last callback
    int selectionEnd = 0;
    float width = 0.0f;
};

std::map<std::pair<ImGuiContext*, ImGuiID>, WrapRecord>& records()
{
    static std::map<std::pair<ImGuiContext*, ImGuiID>, WrapRecord> all; // GUI thread only
    return all;
}

int breaksBefore(const std::vector<int>& breaks, int offset)
{
    return static_cast<int>(std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
}

// Offsets between the shown text and the text itself.
int textOffset(const std::vector<int>& breaks, int shownOffset) { return shownOffset - breaksBefore(breaks, shownOffset); }

int shownOffset(const std::vector<int>& breaks, int offset)
{
    int shown = offset;
    for (const int b : breaks) {
        if (b < shown)
            ++shown;
        else
            break;
    }
    return shown;
}

std::string withoutBreaks(std::string_view shown, const std::vector<int>& breaks)
{
    std::string text;
    text.reserve(shown.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (next < breaks.size() && breaks[next] == static_cast<int>(i)) {
            ++next;
            continue;
        }
        text.push_back(shown[i]);
    }
    return text;
}

// The byte length of the UTF-8 character at `p` (at least 1).
int characterLength(const char* p, const char* end)
{
    unsigned int c = 0;
    const int length = ImTextCharFromUtf8(&c, p, end);
    return length > 0 ? length : 1;
}

// What the GUI holds now against what it held: the text after the edit of this frame, its
// breaks kept where the edit left them. A deleted break alone (Backspace or Delete at a wrap)
// takes the character before or after it with it, as it would without the wrap.
std::string editedText(const WrapRecord& record, std::string_view now, int& cursor)
{
    const std::string& before = record.shown;
    const int oldLength = static_cast<int>(before.size());
    const int newLength = static_cast<int>(now.size());
    int prefix = 0;
    const int shortest = std::min(oldLength, newLength);
    while (prefix < shortest && before[static_cast<std::size_t>(prefix)] == now[static_cast<std::size_t>(prefix)])
        ++prefix;
    int suffix = 0;
    while (suffix < shortest - prefix
           && before[static_cast<std::size_t>(oldLength - 1 - suffix)] == now[static_cast<std::size_t>(newLength - 1 - suffix)])
        ++suffix;
    std::vector<int> kept;
    int removedBreaks = 0;
    for (const int b : record.shownBreaks) {
        if (b < prefix)
            kept.push_back(b);
        else if (b >= oldLength - suffix)
            kept.push_back(b + newLength - oldLength);
        else
            ++removedBreaks;
    }
    const bool onlyBreaksRemoved = removedBreaks > 0 && removedBreaks == oldLength - suffix - prefix && newLength - suffix == prefix;
    std::string text = withoutBreaks(now, kept);
    int at = textOffset(kept, std::min(cursor, newLength));
    if (onlyBreaksRemoved) {
        const ImGuiIO& io = ImGui::GetIO();
        const int key = io.KeyMap[ImGuiKey_Backspace];
        const bool backspace = key >= 0 && key < IM_ARRAYSIZE(io.KeysDown) && io.KeysDown[key];
        if (backspace && at > 0) {
            int start = at - 1;
            while (start > 0 && (static_cast<unsigned char>(text[static_cast<std::size_t>(start)]) & 0xC0u) == 0x80u)
                --start;
            text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
            at = start;
        } else if (!backspace && at < static_cast<int>(text.size())) {
            text.erase(static_cast<std::size_t>(at),
                       static_cast<std::size_t>(characterLength(text.data() + at, text.data() + text.size())));
        }
    }
    cursor = at;
    return text;
}

struct CallbackData {
    WrapRecord* record;
    float width;
};

int wrapCallback(ImGuiInputTextCallbackData* data)
{
    auto* context = static_cast<CallbackData*>(data->UserData);
    WrapRecord& record = *context->record;
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        record.display.resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = record.display.data();
        return 0;
    }
    const std::string_view now(data->Buf, static_cast<std::size_t>(data->BufTextLen));
    if (now != record.shown || context->width != record.width) {
        int cursor = data->CursorPos;
        const int start = textOffset(record.shownBreaks, std::min(data->SelectionStart, data->BufTextLen));
        const int end = textOffset(record.shownBreaks, std::min(data->SelectionEnd, data->BufTextLen));
        const bool edited = now != record.shown;
        const std::string text = edited ? editedText(record, now, cursor) : withoutBreaks(now, record.shownBreaks);
        if (!edited)
            cursor = textOffset(record.shownBreaks, std::min(cursor, data->BufTextLen));
        WrappedText wrapped = WrapText(text, context->width);
        if (wrapped.display != now) {
            data->DeleteChars(0, data->BufTextLen);
            data->InsertChars(0, wrapped.display.data(), wrapped.display.data() + wrapped.display.size());
        }
        data->CursorPos = shownOffset(wrapped.breaks, cursor);
        if (edited) {
            data->SelectionStart = data->SelectionEnd = data->CursorPos;
        } else {
            data->SelectionStart = shownOffset(wrapped.breaks, start);
            data->SelectionEnd = shownOffset(wrapped.breaks, end);
        }
        record.shown = std::move(wrapped.display);
        record.shownBreaks = std::move(wrapped.breaks);
        record.width = context->width;
    }
    record.selectionStart = std::min(data->SelectionStart, data->SelectionEnd);
    record.selectionEnd = std::max(data->SelectionStart, data->SelectionEnd);
    return 0;
}

bool copyOrCutPressed()
{
    const ImGuiIO& io = ImGui::GetIO();
    const bool ctrl = io.ConfigMacOSXBehaviors ? io.KeySuper : io.KeyCtrl;
    const auto pressed = [&](ImGuiKey key) { return io.KeyMap[key] >= 0 && ImGui::IsKeyPressed(io.KeyMap[key], false); };
    return ctrl && (pressed(ImGuiKey_C) || pressed(ImGuiKey_X));
}

} // namespace

WrappedText WrapText(std::string_view text, float width)
{
    WrappedText wrapped;
    wrapped.display.reserve(text.size() + text.size() / 16);
    const ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const char* const all = text.data();
    const char* const end = all + text.size();
    const char* line = all;
    while (line <= end) {
        const char* lineEnd = line;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        const char* p = line;
        while (width > 0.0f && p < lineEnd) {
            const char* wrap = font->CalcWordWrapPositionA(scale, p, lineEnd, width);
            if (wrap >= lineEnd)
                break;
            if (wrap <= p)
                wrap = p + characterLength(p, lineEnd);
            // The blanks at the wrap stay at the end of its line.
            while (wrap < lineEnd && isBlank(*wrap))
                ++wrap;
            if (wrap >= lineEnd)
                break;
            wrapped.display.append(p, wrap);
            wrapped.breaks.push_back(static_cast<int>(wrapped.display.size()));
            wrapped.display.push_back('\n');
            p = wrap;
        }
        wrapped.display.append(p, lineEnd);
        if (lineEnd >= end)
            break;
        wrapped.display.push_back('\n');
        line = lineEnd + 1;
    }
    return wrapped;
}

bool InputTextMultilineWrapped(const char* label, std::string& text, const ImVec2& size, ImGuiInputTextFlags flags)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (context == nullptr || window->SkipItems)
        return false;
    const ImGuiStyle& style = ImGui::GetStyle();
    // The id InputTextMultiline gives itself, and its box: the default height is its own.
    const ImGuiID id = window->GetID(label);
    const ImVec2 box = ImGui::CalcItemSize(size, ImGui::CalcItemWidth(),
                                           ImGui::GetTextLineHeight() * 8.0f + style.FramePadding.y * 2.0f);
    // The scroll bar a long text brings is kept free from the start, so the wrap does not move.
    const float width = box.x - 2.0f * style.FramePadding.x - style.ScrollbarSize;
    WrapRecord& record = records()[{context, id}];
    const bool active = context->ActiveId == id;
    if (!active) {
        WrappedText wrapped = WrapText(text, width);
        record.display = wrapped.display;
        record.breaks = wrapped.breaks;
        record.shown = std::move(wrapped.display);
        record.shownBreaks = std::move(wrapped.breaks);
        record.width = width;
    }
    const int selectionStart = record.selectionStart;
    const int selectionEnd = record.selectionEnd;
    const std::string shownBefore = active && copyOrCutPressed() ? record.shown : std::string();
    const std::vector<int> breaksBefore = record.shownBreaks;
    CallbackData callback{&record, width};
    flags &= ~(ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackEdit
               | ImGuiInputTextFlags_CallbackCharFilter);
    flags |= ImGuiInputTextFlags_CallbackAlways | ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_NoHorizontalScroll;
    (void)ImGui::InputTextMultiline(label, record.display.data(), record.display.capacity() + 1, size, flags, wrapCallback,
                                    &callback);
    if (active)
        record.breaks = record.shownBreaks;
    // The GUI copied the selection as it showed it: the clipboard gets it without the wraps.
    if (!shownBefore.empty() && selectionEnd > selectionStart && selectionEnd <= static_cast<int>(shownBefore.size())) {
        std::vector<int> inside;
        for (const int b : breaksBefore)
            if (b >= selectionStart && b < selectionEnd)
                inside.push_back(b - selectionStart);
        if (!inside.empty()) {
            const std::string copied = withoutBreaks(
                std::string_view(shownBefore).substr(static_cast<std::size_t>(selectionStart),
                                                     static_cast<std::size_t>(selectionEnd - selectionStart)),
                inside);
            ImGui::SetClipboardText(copied.c_str());
        }
    }
    std::string edited = withoutBreaks(record.display, record.breaks);
    if (edited == text)
        return false;
    text = std::move(edited);
    return true;
}

} // namespace ImGuiExt
