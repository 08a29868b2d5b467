// The wrapping multi-line input: where the layout breaks lines, and editing through the box
// keeps its breaks out of the text.
#include "imgui_ext/WrappedTextInput.h"

#include "ui/GuiFrameFixture.h"

#include <string>

using WrappedTextInput = GuiFrameFixture;

namespace {

std::string withoutBreaks(const ImGuiExt::WrappedText& wrapped)
{
    std::string text = wrapped.display;
    for (auto it = wrapped.breaks.rbegin(); it != wrapped.breaks.rend(); ++it) {
        EXPECT_EQ(text[static_cast<std::size_t>(*it)], '\n');
        text.erase(static_cast<std::size_t>(*it), 1);
    }
    return text;
}

float widestLine(const std::string& display)
{
    float widest = 0.0f;
    std::size_t start = 0;
    while (start <= display.size()) {
        std::size_t end = display.find('\n', start);
        if (end == std::string::npos)
            end = display.size();
        std::string line = display.substr(start, end - start);
        while (!line.empty() && line.back() == ' ')
            line.pop_back(); // the blanks at a wrap may hang past the edge
        widest = std::max(widest, ImGui::CalcTextSize(line.c_str()).x);
        start = end + 1;
    }
    return widest;
}

} // namespace

TEST_F(WrappedTextInput, LinesWrapAtTheWidthAndTheTextComesBackWhole)
{
    frame([] {
        struct Case {
            const char* text;
            float width;
            std::size_t breaks; // at least
        };
        const Case cases[] = {
            {"", 100.0f, 0},
            {"short", 100.0f, 0},
            {"The cell was refined against the powder data of the second batch, with the Ti site "
             "split over two positions.",
             120.0f, 4},
            {"first line\n\nthird line that is longer than the box is wide", 80.0f, 2},
            {"Supercalifragilisticexpialidocious", 40.0f, 2},   // a word wider than the box
            {"Fe\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 \xCE\xB1\xCE\xB2", 30.0f, 1},
            {"no wrap at all without a width", 0.0f, 0},
        };
        for (const Case& c : cases) {
            const ImGuiExt::WrappedText wrapped = ImGuiExt::WrapText(c.text, c.width);
            EXPECT_EQ(withoutBreaks(wrapped), c.text);
            EXPECT_GE(wrapped.breaks.size(), c.breaks) << c.text;
            if (c.width > 0.0f && c.breaks > 0) {
                EXPECT_LE(widestLine(wrapped.display), c.width) << c.text;
            } else {
                EXPECT_EQ(wrapped.display, c.text);
            }
        }
    });
}

TEST_F(WrappedTextInput, TypingWrapsTheBoxButNotTheText)
{
    std::string text = "A note";
    bool changed = false;
    const auto body = [&] { changed |= ImGuiExt::InputTextMultilineWrapped("##note", text, ImVec2(150, 100)); };
    frame(body);
    // A click in the box, then a long sentence typed into it.
    ImGuiExt::AddMousePosEvent(60, 60);
    ImGuiExt::AddMouseButtonEvent(0, true);
    ImGuiExt::AddMouseButtonEvent(0, false);
    for (int i = 0; i < 3; ++i)
        frame(body);
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::End, true);
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::End, false);
    frame(body);
    frame(body);
    const std::string typed = " about the split titanium site and its refined occupancy";
    ImGuiExt::AddInputCharactersUTF8(typed.c_str());
    for (int i = 0; i < 4; ++i)
        frame(body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text, "A note" + typed);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // The box holds it wrapped: the GUI's own copy of the text has line breaks.
    const ImGuiInputTextState& state = ImGui::GetCurrentContext()->InputTextState;
    const std::string shown(state.TextA.Data, static_cast<std::size_t>(state.CurLenA));
    EXPECT_NE(shown.find('\n'), std::string::npos) << shown;

    // Backspace takes one character of the text each time, also at a wrap.
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::Home, true);
    ImGuiExt::AddKeyEvent(ImGuiExt::Key::Home, false);
    frame(body);
    frame(body);
    const std::size_t before = text.size();
    for (int i = 0; i < 3; ++i) {
        ImGuiExt::AddKeyEvent(ImGuiExt::Key::Backspace, true);
        ImGuiExt::AddKeyEvent(ImGuiExt::Key::Backspace, false);
        frame(body);
        frame(body);
    }
    EXPECT_EQ(text.size(), before - 3) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
}
