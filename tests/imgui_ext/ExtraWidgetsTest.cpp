// The later release's widgets on 1.86: item sizes of SeparatorText, the framed image and the
// indeterminate bar, and the hover delay that restarts on another item.
#include "imgui_ext/ExtraWidgets.h"

#include "ui/GuiFrameFixture.h"

using ExtraWidgets = GuiFrameFixture;

TEST_F(ExtraWidgets, ItemSizes)
{
    frame([] {
        ImGuiExt::SeparatorText("Section");
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, ImGui::GetFontSize() + 6.0f);
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, ImGui::GetContentRegionAvail().x);
        ImGuiExt::ImageWithBg(ImTextureID{}, ImVec2(32, 16), ImVec2(0, 0), ImVec2(1, 1), ImVec4(0, 0, 0, 1));
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 34.0f); // one pixel of frame on each side
        EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().y, 18.0f);
        for (float fraction : {0.5f, -0.25f, -7.9f}) {
            ImGuiExt::ProgressBar(fraction, ImVec2(120, 0), "Loading\u2026");
            EXPECT_FLOAT_EQ(ImGui::GetItemRectSize().x, 120.0f) << fraction;
        }
    });
}

TEST_F(ExtraWidgets, HoverDelayCountsContinuousHoveringOfOneItem)
{
    bool hovered = false;
    const auto body = [&] {
        ImGui::Button("A", ImVec2(50, 20));
        hovered = ImGuiExt::IsItemHoveredDelayed(0, 0.1f);
        ImGui::Button("B", ImVec2(50, 20));
    };
    frame(body);
    ImGui::GetIO().MousePos = ImVec2(20, 30); // over A
    int frames = 0;
    do {
        frame(body);
        ++frames;
    } while (!hovered && frames < 30);
    EXPECT_TRUE(hovered);
    EXPECT_GE(frames, 6); // 0.1 s at 60 frames a second
    ImGui::GetIO().MousePos = ImVec2(390, 290); // away: the delay starts again
    frame(body);
    ImGui::GetIO().MousePos = ImVec2(20, 30);
    frame(body);
    EXPECT_FALSE(hovered);
}

// Frames run on demand: while the delay runs, each frame asks for the one in which it ends, so
// that a resting pointer gets its tooltip without any input.
TEST_F(ExtraWidgets, ARunningHoverDelayAsksForTheFrameOfItsEnd)
{
    double wait = 0.0;
    const auto body = [&] {
        ImGui::Button("A", ImVec2(50, 20));
        (void)ImGuiExt::IsItemHoveredDelayed(0, 0.4f);
    };
    const auto take = [&] { wait = ImGuiExt::TakeFrameWait(); };
    frame(body, take);
    EXPECT_LT(wait, 0.0) << "nothing hovered, nothing asked";
    ImGui::GetIO().MousePos = ImVec2(20, 30);
    frame(body, take);
    EXPECT_NEAR(wait, 0.4, 1e-6);
    ImGui::GetIO().DeltaTime = 0.25f; // a slow frame later
    frame(body, take);
    EXPECT_NEAR(wait, 0.15, 1e-6);
    frame(body, take);
    EXPECT_LT(wait, 0.0) << "the delay is over: the tooltip is drawn, nothing more to ask";
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    // The earliest ask of a frame wins, and taking it forgets it.
    frame([] {
        ImGuiExt::RequestFrameAfter(2.0);
        ImGuiExt::RequestFrameAfter(0.5);
        ImGuiExt::RequestFrameAfter(1.0);
    }, [&] {
        EXPECT_DOUBLE_EQ(ImGuiExt::TakeFrameWait(), 0.5);
        EXPECT_LT(ImGuiExt::TakeFrameWait(), 0.0);
    });
}
