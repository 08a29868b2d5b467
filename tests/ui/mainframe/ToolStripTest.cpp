// The mouse-tool strip over the viewport's image, headless: its fading, its eight or ten
// buttons, a click choosing binding 0's tool, and the strip gone 2.5 s after the last activity.
#include "ui/mainframe/ToolStrip.h"

#include <gtest/gtest.h>

#include <set>

#include "ViewportFixture.h"
#include "base/ProcessClock.h"
#include "ui/mainframe/ViewportOverlays.h"
#include "ui/viewport/MouseButtonBinding.h"

using namespace Tolmerand::UI;
using viewport_test::ViewportFrame;

namespace {

// The strip's button ids in the viewport window, in table order.
std::vector<ImGuiID> buttonIds(ImGuiWindow* window)
{
    const ImGuiID scope = window->GetID("##mbActions");
    std::vector<ImGuiID> ids;
    for (const MouseToolInfo& row : kMouseToolInfo)
        ids.push_back(ImHashStr(iconUtf8(row.icon).c_str(), 0, scope));
    return ids;
}

// Walks the mouse down the strip's column and answers the buttons hovered on the way (as
// table indices) and where each was hovered.
std::map<std::size_t, ImVec2> stripButtons(ViewportFrame& f)
{
    std::map<std::size_t, ImVec2> found;
    ImGuiWindow* window = f.imguiWindow();
    const std::vector<ImGuiID> ids = buttonIds(window);
    const ImVec2 origin = window->ContentRegionRect.Min;
    const float x = origin.x + 10.0f + 0.75f * f.window->toolButtonSize.x;
    for (float y = origin.y + 11.0f; y < origin.y + 400.0f; y += 3.0f) {
        ImGui::GetIO().MousePos = ImVec2(x, y);
        f.frame();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (GImGui->HoveredId == ids[i] && found.count(i) == 0)
                found[i] = ImVec2(x, y);
    }
    return found;
}

} // namespace

TEST(ToolStrip, StaysTwoSecondsThenFadesOutOverHalfASecond)
{
    struct Case {
        double idle;
        float alpha;
    };
    for (const Case& c : {Case{0.0, 1.0f}, Case{1.99, 1.0f}, Case{2.25, 0.5f}, Case{2.5, 0.0f}, Case{3.0, 0.0f}})
        EXPECT_FLOAT_EQ(toolStripAlpha(c.idle), c.alpha) << c.idle;
}

TEST(ToolStrip, OffersTheCellToolsOnlyWithACellAndAClickChoosesTheTool)
{
    for (const bool cell : {false, true}) {
        ViewportFrame f;
        MouseButtonBinding tools;
        tools.currentTool = static_cast<std::uint32_t>(MouseToolId::RotateCamera);
        f.context.toolBinding = &tools;
        if (cell)
            f.setFm3m();
        ImGui::GetIO().MousePos = ImVec2(600, 300);
        f.frame();
        f.frame();
        const std::map<std::size_t, ImVec2> buttons = stripButtons(f);
        EXPECT_EQ(buttons.size(), cell ? 10u : 8u) << cell;
        ASSERT_EQ(buttons.count(7), 1u) << "Measure";
        EXPECT_EQ(kMouseToolInfo[7].id, MouseToolId::Measure);
        f.clickAt(buttons.at(7));
        EXPECT_EQ(tools.currentTool, static_cast<std::uint32_t>(MouseToolId::Measure)) << cell;
        f.context.toolBinding = nullptr;
    }
}

// With the mouse still over a button, the strip goes once 2.5 s have passed since the last
// activity; a move over the viewport brings it back.
TEST(ToolStrip, IsGoneTwoAndAHalfSecondsAfterTheLastActivity)
{
    ViewportFrame f;
    ImGui::GetIO().MousePos = ImVec2(600, 300);
    f.frame();
    f.frame();
    const std::map<std::size_t, ImVec2> buttons = stripButtons(f);
    ASSERT_FALSE(buttons.empty());
    const ImGuiID first = buttonIds(f.imguiWindow())[buttons.begin()->first];
    ImGui::GetIO().MousePos = buttons.begin()->second;
    f.frame();
    EXPECT_EQ(GImGui->HoveredId, first);
    f.window->toolStripActiveTime = secondsSinceStart() - 3.0;
    f.frame();
    f.frame();
    EXPECT_NE(GImGui->HoveredId, first) << "hidden";
    ImGui::GetIO().MousePos = ImVec2(buttons.begin()->second.x, buttons.begin()->second.y + 1.0f);
    f.frame();
    f.frame();
    EXPECT_EQ(GImGui->HoveredId, first) << "back after a move";
}
