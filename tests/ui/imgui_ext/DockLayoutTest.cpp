// The static dock layer: one drawn window per node (the selected tab), focus selecting a tab,
// unlisted windows in the central node, and the layout's text in "UI.ini" with malformed texts
// refused.
#include "ui/imgui_ext/DockLayout.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <sstream>

#include "ui/mainframe/MainFrameFixture.h"

using namespace Tolmerand::UI;

namespace {

using mainframe_test::Gui;

DockLayout twoColumns()
{
    DockLayout layout;
    const int root = layout.addRoot(5, ImVec2(1000, 800));
    int rest = -1;
    const int left = layout.split(root, DockDirection::Left, 0.25f, &rest);
    layout.dockWindow("###A", left);
    layout.dockWindow("###B", left);
    layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
    return layout;
}

// One frame: the tab strips, then the windows in order; answers which were drawn.
std::vector<std::string> frame(DockLayout& layout, const std::vector<std::string>& names, const char* focus = nullptr)
{
    ImGui::NewFrame();
    layout.beginFrame();
    layout.drawTabStrips();
    std::vector<std::string> drawn;
    for (const std::string& name : names) {
        if (focus != nullptr && name == focus)
            ImGui::SetNextWindowFocus();
        ImGui::SetNextWindowSizeConstraints(ImVec2(400, 300), ImVec2(FLT_MAX, FLT_MAX));
        if (layout.beginDockable(name.c_str(), nullptr, 0))
            drawn.push_back(name);
        layout.endDockable();
    }
    ImGui::Render();
    return drawn;
}

} // namespace

TEST(DockLayout, OnlyTheSelectedTabOfANodeIsDrawnAndFocusSelects)
{
    Gui gui;
    DockLayout layout = twoColumns();
    const std::vector<std::string> names = {"Alpha###A", "Beta###B", "View###V"};
    EXPECT_EQ(frame(layout, names), (std::vector<std::string>{"Alpha###A", "View###V"}));
    EXPECT_EQ(frame(layout, names), (std::vector<std::string>{"Alpha###A", "View###V"}));
    // The focused tab is selected when it asks to be drawn; the one before it drew once more.
    EXPECT_EQ(frame(layout, names, "Beta###B"), (std::vector<std::string>{"Alpha###A", "Beta###B", "View###V"}));
    EXPECT_EQ(frame(layout, names), (std::vector<std::string>{"Beta###B", "View###V"}));
    layout.focusWindow("Alpha###A");
    EXPECT_EQ(frame(layout, names), (std::vector<std::string>{"Alpha###A", "View###V"}));

    // A docked window fills its node under the strip, whatever its size constraints say.
    const ImGuiWindow* view = ImGui::FindWindowByName("View###V");
    ASSERT_NE(view, nullptr);
    const DockNode& central = layout.nodes()[layout.centralNode()];
    EXPECT_FLOAT_EQ(view->Pos.x, central.pos.x);
    EXPECT_FLOAT_EQ(view->Size.x, central.size.x);
    EXPECT_FLOAT_EQ(view->Pos.y, central.pos.y + layout.tabStripHeight());
}

// Twenty files opened at once give twenty windows that each ask for focus in one frame: the node
// draws the selected tab and the first that takes the selection, and the last one from the next
// frame on, instead of every one of them over each other.
TEST(DockLayout, WindowsAskingForFocusInOneFrameDrawOnceTheSelectionSettles)
{
    Gui gui;
    DockLayout layout = twoColumns();
    const std::vector<std::string> names = {"View###V", "One###1", "Two###2", "Three###3"};
    EXPECT_EQ(frame(layout, names), (std::vector<std::string>{"View###V"}));
    ImGui::NewFrame();
    layout.beginFrame();
    std::vector<std::string> drawn;
    for (const std::string& name : names) {
        if (name != "View###V")
            ImGui::SetNextWindowFocus();
        if (layout.beginDockable(name.c_str(), nullptr, 0))
            drawn.push_back(name);
        layout.endDockable();
    }
    ImGui::Render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"View###V", "One###1"}));
    EXPECT_EQ(frame(layout, names), (std::vector<std::string>{"Three###3"}));
}

TEST(DockLayout, AWindowThatIsNoLongerDrawnLeavesItsNode)
{
    Gui gui;
    DockLayout layout = twoColumns();
    EXPECT_EQ(frame(layout, {"Alpha###A", "Beta###B"}, "Alpha###A").front(), "Alpha###A");
    (void)frame(layout, {"Beta###B"});
    EXPECT_EQ(frame(layout, {"Beta###B"}), (std::vector<std::string>{"Beta###B"}));
}

TEST(DockLayout, SettingsRoundTripKeepsTheTreeTheTableAndTheSelection)
{
    DockLayout layout = twoColumns();
    Gui gui;
    (void)frame(layout, {"Alpha###A", "Beta###B"}, "Beta###B");
    const std::string text = layout.settingsText();

    DockLayout read;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        read.readSettingsLine(line);
    read.finishSettingsRead();
    ASSERT_TRUE(read.loadedFromSettings());
    EXPECT_TRUE(read.hasLayout(5));
    ASSERT_EQ(read.nodes().size(), layout.nodes().size());
    EXPECT_EQ(read.nodeOfWindow("###A"), layout.nodeOfWindow("###A"));
    EXPECT_EQ(read.nodeOfWindow("###B"), layout.nodeOfWindow("###B"));
    EXPECT_EQ(read.nodes()[read.nodeOfWindow("###B")].selected, "###B");
    EXPECT_EQ(read.centralNode(), layout.centralNode());
    EXPECT_FLOAT_EQ(read.nodes()[0].ratio, layout.nodes()[0].ratio);
}

TEST(DockLayout, MalformedSettingsLeaveNoLayout)
{
    const std::vector<std::vector<std::string>> texts = {
        {"Node=0,5,-1,0,0.2500,0", "Node=1,6,0,0,0.5000,0"},                        // one child only
        {"Node=0,5,-1,0,0.2500,0", "Node=2,6,0,0,0.5000,0", "Node=1,7,0,0,0.5,1"},   // out of order
        {"Node=0,5,-1,0,1.5000,1"},                                                  // ratio outside 0..1
        {"Node=0,5,-1,0,0.5,1", "Window=3,###A"},                                    // unknown node
        {"Node=0,5,-1,0,0.5,0"},                                                     // no central node
        {"Node=0,5,-1,0,0.5,1", "Node=1,6,1,0,0.5,0"},                               // its own parent
        {"Node=0,x,-1,0,0.5,1"},
        {"garbage"},
        {"Node=0,5,-7,0,0.5,1"},
    };
    for (const auto& lines : texts) {
        DockLayout layout;
        for (const std::string& line : lines)
            layout.readSettingsLine(line);
        layout.finishSettingsRead();
        EXPECT_FALSE(layout.loadedFromSettings()) << lines.front();
        EXPECT_TRUE(layout.nodes().empty()) << lines.front();
    }
}

TEST(DockLayout, WindowIdsAreTheTripleHashPart)
{
    EXPECT_EQ(windowIdOf("Quartz###SceneViewport3"), "###SceneViewport3");
    EXPECT_EQ(windowIdOf("Plain"), "Plain");
}
