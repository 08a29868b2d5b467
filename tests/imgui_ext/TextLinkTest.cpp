// The text link answers a press of the left button over its text, and nothing elsewhere.
#include "imgui_ext/TextLink.h"

#include "ui/GuiFrameFixture.h"
#include "imgui_ext/InputQueue.h"

namespace {

using TextLink = GuiFrameFixture;

TEST_F(TextLink, AnswersAPressOverItsText)
{
    int clicks = 0;
    ImVec2 centre;
    const auto body = [&] {
        if (ImGuiExt::TextLink("https://example.org"))
            ++clicks;
        const ImVec2 a = ImGui::GetItemRectMin();
        const ImVec2 b = ImGui::GetItemRectMax();
        centre = ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    };
    // This first frame only finds out where the text lies, so the cases below can aim at it.
    frame(body);
    struct Case {
        ImVec2 offset;
        int clicks;
    };
    // The second case presses 60 pixels below the text's centre and must count nothing.
    for (const Case c : {Case{ImVec2(0, 0), 1}, Case{ImVec2(0, 60), 0}}) {
        clicks = 0;
        ImGuiExt::AddMousePosEvent(centre.x + c.offset.x, centre.y + c.offset.y);
        frame(body);
        ImGuiExt::AddMouseButtonEvent(0, true);
        frame(body);
        ImGuiExt::AddMouseButtonEvent(0, false);
        frame(body);
        // The extra frame shows that a click is counted once: an answer repeated on release or
        // afterwards would push the count past 1.
        frame(body);
        EXPECT_EQ(clicks, c.clicks) << c.offset.y;
    }
}

}  // namespace
