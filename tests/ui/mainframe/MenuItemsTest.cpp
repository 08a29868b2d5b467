// Menus as item lists drawn into a window: a click on an enabled item runs its action, a
// disabled one runs nothing, and the look-ups find items in submenus.
#include "ui/mainframe/MenuItems.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "MainFrameFixture.h"
#include "MenuLabels.h"

using namespace Tolmerand::UI;

namespace {

// Draws the items in a window of their own for one frame.
void drawFrame(const std::vector<MenuItem>& items)
{
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 300));
    ImGui::Begin("items");
    drawMenuItems(items);
    ImGui::End();
    ImGui::Render();
}

// Clicks the item with the label: finds its row by hovering down the window, then presses and
// releases over it. False when no row hovers it.
bool clickItem(const std::vector<MenuItem>& items, const char* label)
{
    drawFrame(items);
    ImGuiWindow* window = ImGui::FindWindowByName("items");
    const ImGuiID id = window->GetID(label);
    ImGuiIO& io = ImGui::GetIO();
    for (float y = 1.0f; y < 300.0f; y += 2.0f) {
        io.MousePos = ImVec2(40.0f, y);
        drawFrame(items);
        if (GImGui->HoveredId != id)
            continue;
        io.MouseDown[0] = true;
        drawFrame(items);
        io.MouseDown[0] = false;
        drawFrame(items);
        return true;
    }
    return false;
}

} // namespace

TEST(MenuItems, EnabledItemsRunTheirActionAndDisabledOnesNothing)
{
    mainframe_test::Gui gui;
    int first = 0, second = 0;
    const std::vector<MenuItem> items = {
        menuHeading("Heading"),
        menuItem("First", [&] { ++first; }),
        menuSeparator(),
        menuItem("Second", [&] { ++second; }, false),
        submenu("More…", {menuItem("Inner", [] {})}),
    };
    ASSERT_TRUE(clickItem(items, "First"));
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(clickItem(items, "Second"));   // a disabled row is hovered, never chosen
    EXPECT_EQ(second, 0);
    EXPECT_EQ(menuLabels(items), (std::vector<std::string>{"Heading", "First", "---", "Second", "More…"}));
    EXPECT_NE(findMenuItem(items, "Inner"), nullptr);
    EXPECT_EQ(findMenuItem(items, "Absent"), nullptr);
}
