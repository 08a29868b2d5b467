// The shared widgets drawn in a headless GUI frame: field widths, button widths and identities,
// disabled buttons with their tooltips, and text shortened to a width.
#include "ui/core/Widgets.h"

#include "ui/GuiFrameFixture.h"

namespace UI = Tolmerand::UI;

using Widgets = GuiFrameFixture;

namespace {
// Draws the shared widgets in headless frames and checks them through ImGui's record of the last
// item: its size, its ID and its rectangle. That record is replaced by the next widget, so it has
// to be read right after the call it belongs to. Most tests need one frame; the button test keeps
// one body for many frames and moves the mouse between them, because hover delays and clicks build
// up over frames.
ImVec2 itemCentre()
{
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    return ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}
} // namespace

TEST_F(Widgets, VectorFieldsShareTheWidthAndKeepAMinimum)
{
    ImGui::GetStyle().ItemSpacing.x = 8.0f;
    frame([] {
        // The expected width is (100 - 25) / 3 = 25. For 20 the same sum would be negative, so the
        // minimum of 5 applies.
        EXPECT_FLOAT_EQ(UI::vectorFieldWidth(100.0f), 25.0f);
        EXPECT_FLOAT_EQ(UI::vectorFieldWidth(20.0f), 5.0f);
        // 0 takes the available width of the window.
        EXPECT_FLOAT_EQ(UI::vectorFieldWidth(0.0f), (ImGui::GetContentRegionAvail().x - 25.0f) / 3.0f);
        float v[3] = {1, 2, 3};
        EXPECT_FALSE(UI::inputVector3f("pos", v, "%.3f", 100.0f, "x", "y", "z"));
        double d[3] = {1, 2, 3};
        EXPECT_FALSE(UI::inputVector3d("dpos", d, "%.3f", 0, 20.0f, "x", "y", "z"));
    });
}

TEST_F(Widgets, ReadOnlyMarkerIsAsWideAsTheResetButtonAndTogglesWithoutIdShareOne)
{
    frame([] {
        UI::iconButton([] {}, "reset", true, "");
        const float reset = ImGui::GetItemRectSize().x;
        UI::readOnlyMarker("ro", "Read only");
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, reset);
        // The last item is still the marker here, so the button width is compared with the
        // marker's width plus one item spacing.
        EXPECT_FLOAT_EQ(UI::visibilityButtonWidth(), ImGui::GetItemRectSize().x + ImGui::GetStyle().ItemSpacing.x);

        UI::visibilityToggleButton([] {}, "", true, "");
        const ImGuiID first = ImGui::GetItemID();
        UI::visibilityToggleButton([] {}, "", true, "");
        EXPECT_EQ(ImGui::GetItemID(), first);
        UI::visibilityToggleButton([] {}, "a", true, "");
        const ImGuiID a = ImGui::GetItemID();
        // ImGui follows a pressed or hovered item by its ID, so the ID must not depend on the
        // glyph that a toggle changes.
        UI::visibilityToggleButton([] {}, "a", false, ""); // another glyph, the same identity
        EXPECT_EQ(ImGui::GetItemID(), a);
    });
}

TEST_F(Widgets, DisabledButtonShowsItsTooltipAfterTheDelayAndNeverRuns)
{
    int disabledRuns = 0;
    int enabledRuns = 0;
    ImVec2 disabledCentre;
    ImVec2 enabledCentre;
    const auto body = [&] {
        UI::deleteButton([&] { ++disabledRuns; }, "del", false, "Cannot delete");
        disabledCentre = itemCentre();
        UI::deleteButton([&] { ++enabledRuns; }, "del2", true, "Delete");
        enabledCentre = itemCentre();
    };
    const auto tooltipShown = [] {
        const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
        return tip != nullptr && tip->Active;
    };
    frame(body);
    ImGuiExt::AddMousePosEvent(disabledCentre.x, disabledCentre.y);
    int framesUntilTooltip = 0;
    bool shown = false;
    // The limit of 60 frames ends the loop if the tooltip never comes, and the check after it then
    // fails.
    while (!shown && framesUntilTooltip < 60) {
        frame(body, [&] {});
        shown = tooltipShown();
        ++framesUntilTooltip;
    }
    EXPECT_TRUE(shown);
    // 0.40 s at 60 frames a second: not before the 24th hovered frame.
    EXPECT_GE(framesUntilTooltip, 24);
    EXPECT_LE(framesUntilTooltip, 27);
    // A click needs the press and the release in separate frames. The mouse still rests on the
    // disabled button here.
    for (bool down : {true, false}) {
        ImGuiExt::AddMouseButtonEvent(0, down);
        frame(body);
    }
    EXPECT_EQ(disabledRuns, 0);

    ImGuiExt::AddMousePosEvent(enabledCentre.x, enabledCentre.y);
    frame(body);
    EXPECT_FALSE(tooltipShown()); // another item: the delay starts again
    for (bool down : {true, false}) {
        ImGuiExt::AddMouseButtonEvent(0, down);
        frame(body);
    }
    EXPECT_EQ(enabledRuns, 1);
}

TEST_F(Widgets, FitTextToWidthCutsBytesOfAverageWidth)
{
    frame([] {
        const float glyph = ImGui::CalcTextSize("a").x;    // the default font is monospaced
        const float ellipsis = ImGui::CalcTextSize("\u2026").x;
        const std::string_view text = "abcdefghij";
        EXPECT_EQ(UI::fittedTextBytes(text, 10.0f * glyph), 0);       // fits: drawn whole
        // Room for 3.5 glyphs beside the ellipsis gives 3 whole ones, less one: 2. The half glyph
        // keeps float rounding from tipping the result.
        EXPECT_EQ(UI::fittedTextBytes(text, ellipsis + 3.5f * glyph), 2);
        EXPECT_EQ(UI::fittedTextBytes(text, ellipsis + 2.5f * glyph), 1); // never less than one byte
        EXPECT_EQ(UI::fittedTextBytes(text, ellipsis + 1.5f * glyph), -1);
        EXPECT_EQ(UI::fittedTextBytes(text, 0.0f), -1);
        EXPECT_EQ(UI::fittedTextBytes("", 100.0f), -1);
        // A cut inside a two-byte character keeps the whole characters before it.
        const std::string_view accents = "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9";
        // Six characters of two bytes make 12 bytes, so the average per byte is half a character's
        // width.
        const float perByte = ImGui::CalcTextSize(accents.data(), accents.data() + accents.size()).x / 12.0f;
        // 4.5 bytes of room give 4, less one: 3. That would split the second character, so the cut
        // moves back to 2.
        EXPECT_EQ(UI::fittedTextBytes(accents, ellipsis + 4.5f * perByte), 2);
        UI::fitTextToWidth(text, ellipsis + 3.5f * glyph);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 2.0f * glyph + ellipsis);
    });
}

TEST_F(Widgets, MeasureTextAndRightAlignedHeaders)
{
    frame([] {
        EXPECT_EQ(UI::measureText("").width, 0.0f);
        EXPECT_EQ(UI::measureText("").height, ImGui::GetFontSize());
        // Not cut at "##": the whole text is measured.
        EXPECT_GT(UI::measureText("ab##cd").width, ImGui::CalcTextSize("ab##cd", nullptr, true).x);
        // Inside a lambda a failed ASSERT leaves only the lambda. That also skips EndTable, which
        // must not be called when BeginTable answered false.
        ASSERT_TRUE(ImGui::BeginTable("t", 2));
        ImGui::TableSetupColumn("First");
        ImGui::TableSetupColumn("Second");
        UI::rightAlignedTableHeaders(2, 20.0f);
        ImGui::EndTable();
    });
}
