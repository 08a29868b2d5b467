// The progress popups: counts from several jobs, jobs that end before the next draw, the size
// that follows the UI scale, and finding a popup by kind in the window list.
#include "ui/core/ProgressPopup.h"

#include <cfloat>

#include "ui/GuiFrameFixture.h"

namespace UI = Tolmerand::UI;

namespace {

struct Popups : GuiFrameFixture {
    void drawFrame(UI::ProgressPopup& popup)
    {
        ImGui::NewFrame();
        popup.draw();
        ImGui::Render();
    }
    void TearDown() override
    {
        UI::uiScale() = UI::UiScale{};
        GuiFrameFixture::TearDown();
    }
};

} // namespace

TEST_F(Popups, OpenWhileAnyJobRunsAndCloseAfterTheLast)
{
    UI::ImportingFilesPopup popup(nullptr);
    drawFrame(popup);
    EXPECT_FALSE(popup.isShown()); // idle: draws nothing
    popup.changePendingCount(1);
    popup.changePendingCount(1);
    drawFrame(popup);
    EXPECT_TRUE(popup.isShown());
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 1);
    popup.changePendingCount(-1);
    drawFrame(popup);
    EXPECT_TRUE(popup.isShown());
    popup.changePendingCount(-1);
    drawFrame(popup);
    EXPECT_FALSE(popup.isShown());
    drawFrame(popup);
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);

    // A job that ends before the next draw never opens it; more ends than starts keep it closed.
    popup.changePendingCount(1);
    popup.changePendingCount(-1);
    popup.changePendingCount(-1);
    drawFrame(popup);
    EXPECT_FALSE(popup.isShown());
    popup.changePendingCount(1);
    drawFrame(popup);
    EXPECT_FALSE(popup.isShown());
    popup.changePendingCount(1);
    drawFrame(popup);
    EXPECT_TRUE(popup.isShown());
}

TEST_F(Popups, SizeFollowsTheMessageAndTheScale)
{
    UI::LoadingFilesPopup popup(nullptr);
    popup.changePendingCount(1);
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    const ImVec2 text = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0.0f, "Loading\u2026");
    for (float scale : {1.0f, 2.0f}) {
        UI::uiScale().user = scale;
        for (int i = 0; i < 3; ++i)
            drawFrame(popup);
        const ImGuiWindow* window = ImGui::FindWindowByName("Loading Files\u2026###LoadingFiles");
        ASSERT_NE(window, nullptr);
        EXPECT_FLOAT_EQ(window->Size.x, text.x + 160.0f * scale);
        EXPECT_FLOAT_EQ(window->Size.y, text.y + 50.0f * scale);
        EXPECT_FLOAT_EQ(window->Pos.x, (800.0f - window->Size.x) * 0.5f); // centred in the work area
    }
}

TEST_F(Popups, JobsFindTheirPopupByKind)
{
    UI::ImGuiLayerStack stack;
    for (const UI::ImGuiLayerKind kind : {UI::ImGuiLayerKind::ImportingFiles, UI::ImGuiLayerKind::LoadingFiles,
                                          UI::ImGuiLayerKind::SavingFiles, UI::ImGuiLayerKind::Navigator})
        stack.addPendingLayer(UI::makeProgressPopup(stack, kind));
    EXPECT_EQ(stack.size(), 3u) << "no popup of another kind";
    UI::ProgressPopup* importing = UI::findProgressPopup(stack, 5);
    UI::ProgressPopup* loading = UI::findProgressPopup(stack, 6);
    UI::ProgressPopup* saving = UI::findProgressPopup(stack, 8);
    ASSERT_NE(importing, nullptr);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(saving, nullptr);
    EXPECT_EQ(importing->drawOrder, 997);
    EXPECT_EQ(loading->drawOrder, 998);
    EXPECT_EQ(saving->drawOrder, 994);
    EXPECT_TRUE(importing->visible);
    EXPECT_EQ(UI::findProgressPopup(stack, 7), nullptr);
    UI::changePendingJobs(stack, 6, 2);
    UI::changePendingJobs(stack, 7, 1); // no such popup: nothing
    EXPECT_EQ(loading->pending(), 2);
    EXPECT_EQ(importing->pending(), 0);
    UI::ImGuiLayerStack other;
    EXPECT_EQ(UI::findProgressPopup(other, 6), nullptr); // only the stack's own popups
}
