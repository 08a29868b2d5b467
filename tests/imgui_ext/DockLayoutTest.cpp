// The dock layer: one drawn window per node (the selected tab), focus selecting a tab, unlisted
// windows in the central node; the tree the user rearranges (drops on a node or on the dock
// space's sides, floating windows, windows that start floating, splitters, collapsed strips), by
// the tree's operations and by the pointer; the layout's text in "UI.ini" with malformed texts
// refused.
#include "imgui_ext/DockLayout.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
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

// One frame: the tab strips, then the windows in order; answers which were drawn. The scene
// view "View###V" asks for its 400 × 300 as the program's do.
std::vector<std::string> frame(DockLayout& layout, const std::vector<std::string>& names, const char* focus = nullptr)
{
    ImGui::NewFrame();
    layout.beginFrame();
    layout.drawTabStrips();
    std::vector<std::string> drawn;
    for (const std::string& name : names) {
        if (focus != nullptr && name == focus)
            ImGui::SetNextWindowFocus();
        if (name == "View###V")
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

// A window opened from a menu after start-up joins its node as the shown tab; at start-up the
// windows appearing together leave the saved selection alone (the first test: Alpha stays).
TEST(DockLayout, AWindowOpenedAfterStartUpIsShownInItsNode)
{
    Gui gui;
    DockLayout layout = twoColumns();
    for (int i = 0; i < 6; ++i)
        (void)frame(layout, {"Alpha###A", "View###V"});
    const std::vector<std::string> all = {"Alpha###A", "Beta###B", "View###V"};
    EXPECT_EQ(frame(layout, all), all) << "Alpha drew before Beta took the selection";
    EXPECT_EQ(frame(layout, all), (std::vector<std::string>{"Beta###B", "View###V"}));
    // Closed, Alpha shows again; opened again, Beta is shown again, whatever was selected since.
    for (int i = 0; i < 2; ++i)
        (void)frame(layout, {"Alpha###A", "View###V"});
    layout.focusWindow("Alpha###A");
    EXPECT_EQ(frame(layout, {"Alpha###A", "View###V"}), (std::vector<std::string>{"Alpha###A", "View###V"}));
    (void)frame(layout, all);
    EXPECT_EQ(frame(layout, all), (std::vector<std::string>{"Beta###B", "View###V"}));
    EXPECT_EQ(frame(layout, {"Alpha###A", "Beta###B", "View###V", "New###N"}),
              (std::vector<std::string>{"Beta###B", "View###V", "New###N"}))
        << "a new window in the central node is shown there";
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
        {"Node=0,5,-1,0,0.5,0", "Node=1,6,0,0,0.5,1", "Node=2,7,0,0,0.5,0", "Selected=0,###A"},  // inner selection
        {"Node=0,5,-1,0,0.5,1", "Float=10,20,0,300,###F"},                             // no width
        {"Node=0,5,-1,0,0.5,1", "Float=10,20,1e30,300,###F"},                          // beyond any screen
        {"Node=0,5,-1,0,0.5,1", "Float=1e9,20,300,300,###F"},
        {"Node=0,5,-1,0,0.5,1", "Float=10,20,300,300,"},                               // no window
        {"Node=0,5,-1,0,0.5,1", "Float=10,20,300"},                                    // cut short
        {"Node=0,5,-1,0,0.5,1", "Float=inf,20,300,300,###F"},
    };
    for (const auto& lines : texts) {
        DockLayout layout;
        for (const std::string& line : lines)
            layout.readSettingsLine(line);
        layout.finishSettingsRead();
        EXPECT_FALSE(layout.loadedFromSettings()) << lines.front();
        EXPECT_TRUE(layout.nodes().empty()) << lines.front();
        EXPECT_TRUE(layout.floatingWindows().empty()) << lines.front();
    }
}

TEST(DockLayout, WindowIdsAreTheTripleHashPart)
{
    EXPECT_EQ(windowIdOf("Quartz###SceneViewport3"), "###SceneViewport3");
    EXPECT_EQ(windowIdOf("Plain"), "Plain");
}

// ---------------------------------------------------------------------------------------------
// The tree the user rearranges
// ---------------------------------------------------------------------------------------------

namespace {

// A dock space of 1000 × 800 with a left column (A, B), the central node and a bottom strip (C).
DockLayout threeNodes()
{
    DockLayout layout;
    const int root = layout.addRoot(5, ImVec2(1000, 800));
    layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
    int rest = -1, central = -1;
    const int left = layout.split(root, DockDirection::Left, 0.25f, &rest);
    const int bottom = layout.split(rest, DockDirection::Down, 0.3f, &central);
    layout.dockWindow("###A", left);
    layout.dockWindow("###B", left);
    layout.dockWindow("###C", bottom);
    layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
    return layout;
}

void expectConsistent(const DockLayout& layout)
{
    std::vector<std::uint32_t> ids;
    int centrals = 0;
    for (std::size_t i = 0; i < layout.nodes().size(); ++i) {
        const DockNode& node = layout.nodes()[i];
        ids.push_back(node.id);
        if (node.central && node.isLeaf())
            ++centrals;
        for (int c : node.children) {
            if (c >= 0) {
                EXPECT_GT(c, static_cast<int>(i)) << "parents come first";
                EXPECT_EQ(layout.nodes()[c].parent, static_cast<int>(i));
            }
        }
        if (!node.isLeaf()) {
            EXPECT_TRUE(node.tabs.empty());
        }
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two nodes share an id";
    EXPECT_EQ(centrals, 1);
}

} // namespace

TEST(DockLayout, DropsSplitOrJoinAndANodeLeftEmptyGivesItsSpaceToItsSibling)
{
    DockLayout layout = threeNodes();
    const int left = layout.nodeOfWindow("###A");

    // C alone in the bottom strip, dropped on the upper side of its sibling, the central node:
    // the strip goes, the central node takes its parent's place and is split there.
    ASSERT_TRUE(layout.dropWindow("###C", DockDropTarget{layout.centralNode(), DockDrop::Up}));
    expectConsistent(layout);
    {
        const DockNode& c = layout.nodes()[layout.nodeOfWindow("###C")];
        const DockNode& centre = layout.nodes()[layout.centralNode()];
        EXPECT_LT(c.pos.y, centre.pos.y);
        EXPECT_FLOAT_EQ(c.pos.x, centre.pos.x);
        EXPECT_FLOAT_EQ(centre.pos.y + centre.size.y, 800) << "the strip's room went to the central node";
        EXPECT_NEAR(c.size.y, 0.25f * (800 - DockLayout::kSplitterWidth), 1.0f)
            << "a split of the central node leaves it three quarters";
    }

    // A side splits the node: the window gets the new part, the central role stays with the rest.
    ASSERT_TRUE(layout.dropWindow("###A", DockDropTarget{layout.centralNode(), DockDrop::Right}));
    expectConsistent(layout);
    const int a = layout.nodeOfWindow("###A");
    EXPECT_NE(a, layout.centralNode());
    EXPECT_EQ(layout.nodes()[a].selected, "###A");
    EXPECT_GT(layout.nodes()[a].pos.x, layout.nodes()[layout.centralNode()].pos.x);
    EXPECT_EQ(layout.nodeOfWindow("###B"), left);

    // The centre joins: B leaves the left column empty, which goes; the rest takes the width.
    ASSERT_TRUE(layout.dropWindow("###B", DockDropTarget{layout.nodeOfWindow("###A"), DockDrop::Centre}));
    expectConsistent(layout);
    EXPECT_EQ(layout.nodeOfWindow("###B"), layout.nodeOfWindow("###A"));
    EXPECT_EQ(layout.nodes()[0].id, 5u) << "the root keeps the dock space id";
    EXPECT_FLOAT_EQ(layout.nodes()[layout.centralNode()].pos.x, 0.0f);
}

TEST(DockLayout, FloatingWindowsLeaveTheTreeAndDockAgain)
{
    DockLayout layout = threeNodes();
    const std::size_t before = layout.nodes().size();
    layout.floatWindow("###C", ImVec2(300, 200), ImVec2(5000, 10));
    expectConsistent(layout);
    EXPECT_EQ(layout.nodes().size(), before - 2) << "the bottom strip went with its only window";
    EXPECT_EQ(layout.nodeOfWindow("###C"), -1);
    const DockFloating* f = layout.floatingWindow("###C");
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->pos.x, 300);
    EXPECT_LE(f->size.x, 900) << "a window size, not the strip's";
    EXPECT_GE(f->size.y, 150);

    ASSERT_TRUE(layout.dropWindow("###C", DockDropTarget{layout.nodeOfWindow("###A"), DockDrop::Down}));
    EXPECT_EQ(layout.floatingWindow("###C"), nullptr);
    EXPECT_TRUE(layout.floatingWindows().empty());
    expectConsistent(layout);
    EXPECT_GT(layout.nodes()[layout.nodeOfWindow("###C")].pos.y, layout.nodes()[layout.nodeOfWindow("###A")].pos.y);

    // Undocking a window that is nowhere changes nothing.
    EXPECT_FALSE(layout.undockWindow("###Nowhere").has_value());
}

TEST(DockLayout, DropsThatWouldBreakTheLayoutAreRefused)
{
    DockLayout tiny;
    const int root = tiny.addRoot(9, ImVec2(1000, 800));
    tiny.layout(ImVec2(0, 0), ImVec2(1000, 800));
    int rest = -1;
    const int narrow = tiny.split(root, DockDirection::Left, 0.08f, &rest);   // 79 px: no room for two
    tiny.dockWindow("###N", narrow);
    tiny.dockWindow("###M", narrow);
    tiny.dockWindow("###Alone", rest);   // the central node holds it besides the unlisted windows
    tiny.layout(ImVec2(0, 0), ImVec2(1000, 800));

    struct Case {
        const char* what;
        const char* window;
        DockDropTarget target;
    };
    const std::vector<Case> cases = {
        {"no node", "###N", {-1, DockDrop::Centre}},
        {"past the last node", "###N", {99, DockDrop::Centre}},
        {"an inner node", "###N", {0, DockDrop::Centre}},
        {"no place in the node", "###N", {narrow, DockDrop::None}},
        {"into its own node", "###N", {narrow, DockDrop::Centre}},
        {"the side of a node too narrow to split", "###Alone", {narrow, DockDrop::Left}},
        {"the dock space's centre", "###N", {0, DockDrop::Centre, true}},
        {"a side of a node that is not the dock space", "###N", {narrow, DockDrop::Left, true}},
    };
    const std::string text = tiny.settingsText();
    for (const Case& c : cases) {
        EXPECT_FALSE(tiny.dropWindow(c.window, c.target)) << c.what;
        EXPECT_EQ(tiny.settingsText(), text) << c.what;
    }
    // The dropping point agrees: no side target where a split has no room. The dock space's
    // left side lies over the narrow node too, around its own centre target, which comes first.
    const DockNode& n = tiny.nodes()[narrow];
    const ImVec2 centre(n.pos.x + n.size.x * 0.5f, n.pos.y + n.size.y * 0.5f);
    EXPECT_EQ(tiny.dropTargetAt(centre).where, DockDrop::Centre);
    EXPECT_FALSE(tiny.dropTargetAt(centre).outer);
    for (float x = n.pos.x; x < n.pos.x + n.size.x; x += 1.0f) {
        const DockDropTarget at = tiny.dropTargetAt(ImVec2(x, centre.y));
        if (at.outer) {
            EXPECT_EQ(at.where, DockDrop::Left) << x;
            continue;
        }
        EXPECT_EQ(at.node, narrow);
        EXPECT_TRUE(at.where == DockDrop::None || at.where == DockDrop::Centre) << x;
    }
}

// The dock space's own sides: a window dropped there gets a quarter of the whole dock space along
// that side, and the tree it leaves keeps its shape beside it.
TEST(DockLayout, OuterTargetsSplitTheWholeDockSpace)
{
    struct Case {
        DockDrop where;
        ImVec2 point;          // the middle of the side's target
        ImVec2 pos, size;      // the new node
        ImVec2 restPos;        // where the old tree went
    };
    // 1000 × 800 less the splitter: the new part takes floor(996 / 4) or floor(796 / 4).
    const std::vector<Case> cases = {
        {DockDrop::Left, {36, 400}, {0, 0}, {249, 800}, {253, 0}},
        {DockDrop::Right, {964, 400}, {751, 0}, {249, 800}, {0, 0}},
        {DockDrop::Up, {500, 36}, {0, 0}, {1000, 199}, {0, 203}},
        {DockDrop::Down, {500, 764}, {0, 601}, {1000, 199}, {0, 0}},
    };
    for (const Case& c : cases) {
        const int where = static_cast<int>(c.where);
        DockLayout layout = threeNodes();
        const DockDropTarget target = layout.dropTargetAt(c.point);
        EXPECT_TRUE(target.outer) << where;
        EXPECT_EQ(target.node, 0) << where;
        EXPECT_EQ(target.where, c.where) << where;
        ASSERT_TRUE(layout.dropWindow("###A", target)) << where;
        expectConsistent(layout);
        EXPECT_EQ(layout.nodes()[0].id, 5u) << "the root keeps the dock space id";
        const DockNode& a = layout.nodes()[layout.nodeOfWindow("###A")];
        EXPECT_EQ(a.parent, 0) << where;
        EXPECT_FLOAT_EQ(a.pos.x, c.pos.x) << where;
        EXPECT_FLOAT_EQ(a.pos.y, c.pos.y) << where;
        EXPECT_FLOAT_EQ(a.size.x, c.size.x) << where;
        EXPECT_FLOAT_EQ(a.size.y, c.size.y) << where;
        EXPECT_EQ(a.selected, "###A");
        // The old tree whole beside it: B's column over its full height or width, the strip below
        // the central node, and nothing else moved between the nodes.
        const int* top = layout.nodes()[0].children;
        const DockNode& rest = layout.nodes()[top[0] == layout.nodeOfWindow("###A") ? top[1] : top[0]];
        EXPECT_FLOAT_EQ(rest.pos.x, c.restPos.x) << where;
        EXPECT_FLOAT_EQ(rest.pos.y, c.restPos.y) << where;
        EXPECT_FALSE(rest.isLeaf());
        EXPECT_EQ(layout.nodeOfWindow("###B"), rest.children[0]) << where;
        EXPECT_EQ(layout.nodes()[layout.nodeOfWindow("###C")].parent, rest.children[1]) << where;
        // The layout file reads back the same tree.
        DockLayout read;
        std::istringstream lines(layout.settingsText());
        for (std::string line; std::getline(lines, line);)
            read.readSettingsLine(line);
        read.finishSettingsRead();
        ASSERT_TRUE(read.loadedFromSettings()) << where;
        EXPECT_EQ(read.settingsText(), layout.settingsText());
    }

    // A window whose node goes when it leaves: C alone in the bottom strip, to the left side.
    DockLayout layout = threeNodes();
    ASSERT_TRUE(layout.dropWindow("###C", {0, DockDrop::Left, true}));
    expectConsistent(layout);
    EXPECT_FLOAT_EQ(layout.nodes()[layout.nodeOfWindow("###C")].size.y, 800);
    EXPECT_FLOAT_EQ(layout.nodes()[layout.centralNode()].size.y, 800) << "the strip's room went to the centre";

    // No outer targets over a dock space of one node (its own sides do the same), and none along
    // an axis where the split would squeeze the tree below its minimum.
    DockLayout single;
    single.addRoot(3, ImVec2(1000, 800));
    single.layout(ImVec2(0, 0), ImVec2(1000, 800));
    EXPECT_FALSE(single.dropTargetAt(ImVec2(36, 400)).outer);
    EXPECT_FALSE(single.dropWindow("###A", {0, DockDrop::Left, true}));
    DockLayout narrow = threeNodes();
    narrow.layout(ImVec2(0, 0), ImVec2(330, 800));   // column, splitter and central node: 292 px at least
    EXPECT_FALSE(narrow.dropTargetAt(ImVec2(36, 400)).outer);
    EXPECT_FALSE(narrow.dropWindow("###B", {0, DockDrop::Right, true}));
    EXPECT_TRUE(narrow.dropTargetAt(ImVec2(165, 36)).outer) << "the height has room";
    EXPECT_TRUE(narrow.dropWindow("###B", {0, DockDrop::Up, true}));
}

TEST(DockLayout, SplittersKeepBothSidesAboveTheirMinimum)
{
    DockLayout layout = threeNodes();
    const DockNode& root = layout.nodes()[0];
    const auto leftWidth = [&] { return layout.nodes()[root.children[0]].size.x; };
    EXPECT_TRUE(layout.moveSplitter(0, 400));
    EXPECT_FLOAT_EQ(leftWidth(), 400);
    EXPECT_FLOAT_EQ(std::floor(root.ratio * (1000 - DockLayout::kSplitterWidth)), 400) << "the ratio is kept in the node";
    EXPECT_TRUE(layout.moveSplitter(0, -50));
    EXPECT_FLOAT_EQ(leftWidth(), DockLayout::kMinNodeExtent);
    EXPECT_TRUE(layout.moveSplitter(0, 5000));
    EXPECT_FLOAT_EQ(leftWidth(), 1000 - DockLayout::kSplitterWidth - DockLayout::kCentralMinWidth)
        << "the 3D view keeps its minimum width";
    EXPECT_FALSE(layout.moveSplitter(0, 5000)) << "no change";
    // The bottom strip's splitter: the central node above keeps its minimum height.
    const int rest = root.children[1];
    EXPECT_TRUE(layout.moveSplitter(rest, 10));
    EXPECT_FLOAT_EQ(layout.nodes()[layout.centralNode()].size.y, DockLayout::kCentralMinHeight);
    EXPECT_FALSE(layout.moveSplitter(layout.centralNode(), 10)) << "a leaf has no splitter";
}

// A splitter moves only the two nodes beside it: the left column's splitter leaves the right
// column as it was, until the central node is at its minimum and passes the change on. A window
// with a size constraint (a scene view's 400 × 300) raises its node's minimum, also when the
// main window gets smaller.
TEST(DockLayout, ASplitterMovesOnlyItsNeighboursAndAViewKeepsItsMinimum)
{
    Gui gui;
    DockLayout layout;
    const int root = layout.addRoot(5, ImVec2(1200, 800));
    int rest = -1, central = -1;
    const int left = layout.split(root, DockDirection::Left, 0.25f, &rest);
    const int right = layout.split(rest, DockDirection::Right, 0.3f, &central);
    layout.dockWindow("###L", left);
    layout.dockWindow("###R", right);
    layout.layout(ImVec2(0, 0), ImVec2(1200, 800));
    const auto width = [&](int node) { return layout.nodes()[node].size.x; };
    const float rightWidth = width(right);

    EXPECT_TRUE(layout.moveSplitter(root, 400));
    EXPECT_FLOAT_EQ(width(left), 400);
    EXPECT_FLOAT_EQ(width(right), rightWidth) << "the right column keeps its width";
    EXPECT_TRUE(layout.moveSplitter(root, 150));
    EXPECT_FLOAT_EQ(width(right), rightWidth);
    // The central node at its minimum stops the splitter; the right column is never pushed.
    EXPECT_TRUE(layout.moveSplitter(root, 1200));
    EXPECT_FLOAT_EQ(width(central), DockLayout::kCentralMinWidth);
    EXPECT_FLOAT_EQ(width(right), rightWidth);
    EXPECT_FALSE(layout.moveSplitter(root, 1200)) << "no further";
    EXPECT_FALSE(layout.moveSplitter(rest, 0)) << "the right column's splitter is stopped too";
    // Back, then the right column's splitter: the left column keeps its width.
    EXPECT_TRUE(layout.moveSplitter(root, 300));
    EXPECT_FLOAT_EQ(width(left), 300);
    EXPECT_FLOAT_EQ(width(right), rightWidth);
    EXPECT_TRUE(layout.moveSplitter(rest, 0));
    EXPECT_FLOAT_EQ(width(central), DockLayout::kCentralMinWidth);
    EXPECT_FLOAT_EQ(width(left), 300);
    EXPECT_TRUE(layout.moveSplitter(rest, 600));
    EXPECT_FLOAT_EQ(width(left), 300);

    // A view in the central node: its 400 × 300 holds against the splitter and a smaller window.
    const std::vector<std::string> names = {"Left###L", "Right###R", "View###V"};
    for (int i = 0; i < 3; ++i)
        frame(layout, names);
    const float rightNow = width(right);
    layout.moveSplitter(root, 1200);
    EXPECT_FLOAT_EQ(width(central), 400);
    EXPECT_FLOAT_EQ(width(right), rightNow);
    const ImGuiWindow* view = ImGui::FindWindowByName("View###V");
    ASSERT_NE(view, nullptr);
    frame(layout, names);
    EXPECT_FLOAT_EQ(view->Size.x, 400);
    EXPECT_GE(view->Size.y, 300);
    layout.layout(ImVec2(0, 0), ImVec2(1000, 400));
    EXPECT_GE(width(central), 400) << "a smaller main window";
    EXPECT_GE(layout.nodes()[central].size.y, 300 + layout.tabStripHeight());
    expectConsistent(layout);
}

// The layout's Console strip names no window: it shrinks to a thin strip and the central node
// takes its room, until a window is dropped there.
TEST(DockLayout, ANodeWithoutAPresentWindowCollapsesUntilAWindowIsDroppedThere)
{
    Gui gui;
    DockLayout layout = threeNodes();
    const auto drawFrame = [&](const std::vector<std::string>& names) {
        ImGui::NewFrame();
        layout.beginFrame();
        layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
        layout.drawTabStrips();
        for (const std::string& name : names) {
            (void)layout.beginDockable(name.c_str(), nullptr, 0);
            layout.endDockable();
        }
        ImGui::Render();
    };
    for (int i = 0; i < 3; ++i)
        drawFrame({"Alpha###A", "View###V"});
    const int bottom = layout.nodeOfWindow("###C");
    EXPECT_TRUE(layout.nodes()[bottom].collapsed);
    EXPECT_FLOAT_EQ(layout.nodes()[bottom].size.y, DockLayout::kCollapsedExtent);
    const DockNode& central = layout.nodes()[layout.centralNode()];
    EXPECT_FLOAT_EQ(central.size.y, 800 - DockLayout::kSplitterWidth - DockLayout::kCollapsedExtent);
    // The strip is still a drop target, and a window dropped there opens it at its old ratio.
    const DockDropTarget target = layout.dropTargetAt(ImVec2(500, 797));
    EXPECT_EQ(target.node, bottom);
    EXPECT_EQ(target.where, DockDrop::Centre);
    ASSERT_TRUE(layout.dropWindow("###A", target));
    for (int i = 0; i < 2; ++i)
        drawFrame({"Alpha###A", "Beta###B", "View###V"});
    const DockNode& strip = layout.nodes()[layout.nodeOfWindow("###A")];
    EXPECT_FALSE(strip.collapsed);
    EXPECT_NEAR(strip.size.y, 0.3f * (800 - DockLayout::kSplitterWidth), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The pointer: splitters, tabs pulled out, floating windows moved onto drop targets
// ---------------------------------------------------------------------------------------------

namespace {

// One frame as the program draws it: the dock-space window with the splitters, the drag and the
// tab strips, then the windows, the windows that start floating (centred at first, as the
// analysis windows open) and a floating window of its own ("Tool") when asked.
struct Host {
    DockLayout& layout;
    std::vector<std::string> names;
    bool tool = false;
    std::vector<std::string> startFloating = {};

    void frame()
    {
        ImGui::NewFrame();
        layout.beginFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 800));
        ImGui::Begin("DockspaceWindow", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings
                         | ImGuiWindowFlags_NoBringToFrontOnFocus);
        layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
        layout.drawSplitters();
        layout.updateDrag();
        layout.drawTabStrips();
        ImGui::End();
        for (const std::string& name : names) {
            (void)layout.beginDockable(name.c_str(), nullptr, 0);
            layout.endDockable();
        }
        for (const std::string& name : startFloating) {
            ImGui::SetNextWindowPos(ImVec2(600, 150), ImGuiCond_Appearing);
            ImGui::SetNextWindowSize(ImVec2(300, 200), ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSizeConstraints(ImVec2(250, 150), ImVec2(FLT_MAX, FLT_MAX));
            (void)layout.beginDockable(name.c_str(), nullptr, 0, DockStart::Floating);
            layout.endDockable();
        }
        if (tool) {
            ImGui::SetNextWindowPos(ImVec2(420, 300), ImGuiCond_FirstUseEver);
            ImGui::SetNextWindowSize(ImVec2(200, 150), ImGuiCond_FirstUseEver);
            ImGui::Begin("Tool", nullptr, ImGuiWindowFlags_NoSavedSettings);
            ImGui::End();
        }
        ImGui::Render();
    }
    // Presses at `from`, moves to `to` in steps, releases there; `shift` held throughout.
    void drag(ImVec2 from, ImVec2 to, bool shift = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyShift = shift;
        io.MousePos = from;
        frame();
        io.MouseDown[0] = true;
        frame();
        for (int k = 1; k <= 6; ++k) {
            io.MousePos = ImVec2(from.x + (to.x - from.x) * k / 6, from.y + (to.y - from.y) * k / 6);
            frame();
        }
        io.MouseDown[0] = false;
        frame();
        frame();
        io.KeyShift = false;
    }
};

// The middle pixel of the node's drop target `where`, found along the node's middle lines (the
// GUI takes the pointer at whole pixels).
ImVec2 pointOf(const DockLayout& layout, int node, DockDrop where)
{
    const DockNode& n = layout.nodes()[node];
    const ImVec2 c(std::floor(n.pos.x + n.size.x * 0.5f), std::floor(n.pos.y + n.size.y * 0.5f));
    std::vector<ImVec2> hits;
    for (float d = -200; d <= 200; d += 1.0f)
        for (const ImVec2 p : {ImVec2(c.x + d, c.y), ImVec2(c.x, c.y + d)})
            if (layout.dropTargetAt(p).where == where && layout.dropTargetAt(p).node == node)
                hits.push_back(p);
    if (hits.empty()) {
        ADD_FAILURE() << "no such drop target";
        return c;
    }
    return hits[hits.size() / 2];
}

ImVec2 tabPoint(const DockLayout& layout, int node)
{
    const DockNode& n = layout.nodes()[node];
    return ImVec2(n.pos.x + 20, n.pos.y + layout.tabStripHeight() * 0.5f);
}

} // namespace

TEST(DockLayout, PointerDragsMoveSplittersTabsAndFloatingWindows)
{
    Gui gui;
    DockLayout layout = twoColumns();
    Host host{layout, {"Alpha###A", "Beta###B", "View###V"}};
    for (int i = 0; i < 3; ++i)
        host.frame();

    // The splitter between the column and the central node: the pointer's cursor, and the
    // column follows the drag.
    const int left = layout.nodeOfWindow("###A");
    const float edge = layout.nodes()[left].size.x;
    ImGui::GetIO().MousePos = ImVec2(edge + 2, 400);
    host.frame();
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_ResizeEW);
    host.drag(ImVec2(edge + 2, 400), ImVec2(edge + 152, 400));
    EXPECT_NEAR(layout.nodes()[left].size.x, edge + 150, 1.0f);

    // Alpha's tab pulled onto the central node's right target: a new node right of it.
    host.drag(tabPoint(layout, left), pointOf(layout, layout.centralNode(), DockDrop::Right));
    const int a = layout.nodeOfWindow("###A");
    ASSERT_NE(a, left);
    EXPECT_GT(layout.nodes()[a].pos.x, layout.nodes()[layout.centralNode()].pos.x);
    EXPECT_FALSE(layout.dragging());

    // Beta's tab dropped away from any target floats where it was let go; its empty column goes.
    const int b = layout.nodeOfWindow("###B");
    const ImVec2 away(layout.nodes()[layout.centralNode()].pos.x + 60, 120);
    host.drag(tabPoint(layout, b), away);
    const DockFloating* f = layout.floatingWindow("###B");
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->pos.x, away.x - 24, 1.0f);
    for (int i = 0; i < 2; ++i)
        host.frame();
    const ImGuiWindow* beta = ImGui::FindWindowByName("Beta###B");
    ASSERT_NE(beta, nullptr);
    EXPECT_FALSE(beta->Flags & ImGuiWindowFlags_NoTitleBar) << "a floating window has its title bar";

    // Moved by its title with Shift held it stays floating, wherever it is let go.
    const ImVec2 start = f->pos;
    const ImVec2 title(start.x + 40, start.y + ImGui::GetFrameHeight() * 0.5f);
    const ImVec2 onA = pointOf(layout, layout.nodeOfWindow("###A"), DockDrop::Centre);
    host.drag(title, onA, true);
    const DockFloating* moved = layout.floatingWindow("###B");
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->pos.x - start.x, onA.x - title.x, 1.0f) << "the stored place follows the window";

    // Without Shift its title dropped on the central node's centre target joins that node.
    host.drag(ImVec2(moved->pos.x + 40, moved->pos.y + ImGui::GetFrameHeight() * 0.5f),
              pointOf(layout, layout.centralNode(), DockDrop::Centre));
    EXPECT_EQ(layout.floatingWindow("###B"), nullptr);
    EXPECT_EQ(layout.nodeOfWindow("###B"), layout.centralNode());
    expectConsistent(layout);
}

// The analysis windows open floating where their callers put them, and dock by their title
// like any floating window; the layout file keeps them in their node, and a tab pulled out of
// the strip floats again.
TEST(DockLayout, WindowsThatStartFloatingDockByTheirTitle)
{
    Gui gui;
    DockLayout layout = twoColumns();
    Host host{layout, {"Alpha###A", "View###V"}, false, {"Pattern###P"}};
    for (int i = 0; i < 3; ++i)
        host.frame();
    const DockFloating* f = layout.floatingWindow("###P");
    ASSERT_NE(f, nullptr) << "it starts floating, not in the central node";
    EXPECT_EQ(layout.nodeOfWindow("###P"), -1);
    EXPECT_FLOAT_EQ(f->pos.x, 600);
    EXPECT_FLOAT_EQ(f->size.x, 300) << "the caller's place and size";
    const ImGuiWindow* pattern = ImGui::FindWindowByName("Pattern###P");
    ASSERT_NE(pattern, nullptr);
    EXPECT_FALSE(pattern->Flags & ImGuiWindowFlags_NoTitleBar);

    const int left = layout.nodeOfWindow("###A");
    host.drag(ImVec2(f->pos.x + 40, f->pos.y + ImGui::GetFrameHeight() * 0.5f), pointOf(layout, left, DockDrop::Centre));
    EXPECT_EQ(layout.floatingWindow("###P"), nullptr);
    ASSERT_EQ(layout.nodeOfWindow("###P"), left);
    for (int i = 0; i < 2; ++i)
        host.frame();
    const DockNode& node = layout.nodes()[left];
    EXPECT_EQ(node.selected, "###P");
    EXPECT_TRUE(pattern->Flags & ImGuiWindowFlags_NoTitleBar) << "drawn as the node's tab";
    EXPECT_FLOAT_EQ(pattern->Pos.y, node.pos.y + layout.tabStripHeight());
    EXPECT_FLOAT_EQ(pattern->Size.x, node.size.x) << "its size constraints do not apply in a node";

    DockLayout read;
    std::istringstream lines(layout.settingsText());
    for (std::string line; std::getline(lines, line);)
        read.readSettingsLine(line);
    read.finishSettingsRead();
    ASSERT_TRUE(read.loadedFromSettings());
    EXPECT_EQ(read.nodeOfWindow("###P"), left) << "the node is kept in the layout file";
    EXPECT_EQ(read.floatingWindow("###P"), nullptr);

    // Its tab pulled out of the strip and let go over the central node away from its targets.
    const ImVec2 tab(node.pos.x + 20, node.pos.y + layout.tabStripHeight() * 0.5f);
    const ImGuiTabBar* bar = nullptr;
    for (int i = 0; i < GImGui->TabBars.GetMapSize(); ++i)
        if (const ImGuiTabBar* b = GImGui->TabBars.TryGetMapData(i); b != nullptr && b->Tabs.Size == 2)
            bar = b;
    ASSERT_NE(bar, nullptr) << "Alpha and Pattern in one strip";
    const ImGuiTabItem& second = bar->Tabs[1];
    host.drag(ImVec2(bar->BarRect.Min.x + second.Offset + second.Width * 0.5f, tab.y), ImVec2(700, 120));
    ASSERT_NE(layout.floatingWindow("###P"), nullptr);
    EXPECT_EQ(layout.nodeOfWindow("###A"), left);
}

// A click on a docked window must not lift it over a floating one: the floating tool window and
// a window that started floating stay in front, and the dock space, which draws the tab strips,
// stays behind every docked window.
TEST(DockLayout, FloatingWindowsStayInFrontOfDockedOnes)
{
    Gui gui;
    ImGui::GetStyle().WindowMinSize = ImVec2(100, 100);
    DockLayout layout = twoColumns();
    Host host{layout, {"Alpha###A", "View###V"}, true, {"Pattern###P"}};
    for (int i = 0; i < 3; ++i)
        host.frame();
    ImGuiIO& io = ImGui::GetIO();
    for (const ImVec2 at : {ImVec2(800, 700), ImVec2(100, 400)}) {   // the view, then Alpha
        io.MousePos = at;
        host.frame();
        io.MouseDown[0] = true;
        host.frame();
        io.MouseDown[0] = false;
        host.frame();
    }
    const auto order = [](const char* name) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name);
        return window == nullptr ? -1 : GImGui->Windows.index_from_ptr(GImGui->Windows.find(const_cast<ImGuiWindow*>(window)));
    };
    for (const char* floating : {"Tool", "Pattern###P"}) {
        ASSERT_GE(order(floating), 0) << floating;
        EXPECT_GT(order(floating), order("View###V")) << floating;
        EXPECT_GT(order(floating), order("Alpha###A")) << floating;
    }
    EXPECT_EQ(order("DockspaceWindow"), 0);
    EXPECT_EQ(GImGui->NavWindow, ImGui::FindWindowByName("Alpha###A")) << "the click still focuses";
    const DockNode& left = layout.nodes()[layout.nodeOfWindow("###A")];
    EXPECT_FLOAT_EQ(ImGui::FindWindowByName("Alpha###A")->Pos.y, left.pos.y + layout.tabStripHeight());
}

// ---------------------------------------------------------------------------------------------
// The whole arrangement in "UI.ini"
// ---------------------------------------------------------------------------------------------

TEST(DockLayout, TheLayoutFileKeepsSplitsRatiosTablesSelectionAndFloatingWindows)
{
    Gui gui;
    DockLayout& layout = dockLayout();
    layout.clear();
    layout.registerSettingsHandler();
    {
        DockLayout built = threeNodes();
        ASSERT_TRUE(built.moveSplitter(0, 333));
        ASSERT_TRUE(built.dropWindow("###A", {built.centralNode(), DockDrop::Up}));
        built.floatWindow("###C", ImVec2(-40, 310), ImVec2(420, 260));
        const std::string text = "[Window][Other]\nPos=1,2\n\n[QuorvinDock][Dockspace]\n" + built.settingsText();
        ImGui::LoadIniSettingsFromMemory(text.c_str(), text.size());
        EXPECT_TRUE(layout.readError().empty());
        ASSERT_TRUE(layout.loadedFromSettings());
        EXPECT_EQ(layout.settingsText(), built.settingsText());
    }
    layout.layout(ImVec2(0, 0), ImVec2(1000, 800));
    EXPECT_NEAR(layout.nodes()[layout.nodes()[0].children[0]].size.x, 333, 1.0f);
    const DockFloating* b = layout.floatingWindow("###C");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->pos.x, -40);
    EXPECT_FLOAT_EQ(b->size.y, 260);
    EXPECT_EQ(layout.nodes()[layout.nodeOfWindow("###A")].selected, "###A");
    // What the GUI writes holds the section, and reads back to the same.
    std::size_t size = 0;
    const std::string written = ImGui::SaveIniSettingsToMemory(&size);
    EXPECT_NE(written.find("[QuorvinDock][Dockspace]\nNode=0,5,-1,"), std::string::npos) << written;
    const std::string before = layout.settingsText();
    ImGui::LoadIniSettingsFromMemory(written.c_str(), written.size());
    EXPECT_EQ(layout.settingsText(), before);

    // A damaged section: no layout (the dock space builds the default) and a reason to log;
    // a file without the section is no damage.
    const std::string damaged = "[QuorvinDock][Dockspace]\nNode=0,5,-1,0,0.5,1\nFloat=1,2,nan,100,###C\n";
    ImGui::LoadIniSettingsFromMemory(damaged.c_str(), damaged.size());
    EXPECT_FALSE(layout.hasLayout(5));
    EXPECT_FALSE(layout.readError().empty());
    const std::string none = "[Window][Other]\nPos=1,2\n";
    layout.clear();
    ImGui::LoadIniSettingsFromMemory(none.c_str(), none.size());
    EXPECT_TRUE(layout.nodes().empty());
    layout.clear();
}

// The docking names of later Dear ImGui over the process's layer: the builder, the dock space
// inside its host window, and the next window's node by condition.
TEST(DockLayout, TheLibraryNamesBuildTheTreeAndPlaceWindows)
{
    Gui gui;
    DockLayout& layout = dockLayout();
    layout.clear();
    ImGui::DockBuilderAddNode(9, ImGuiDockNodeFlags_DockSpace);
    ImGui::DockBuilderSetNodeSize(9, ImVec2(1000, 800));
    ImGuiID rest = 0, atDir = 0;
    const ImGuiID left = ImGui::DockBuilderSplitNode(9, ImGuiDir_Left, 0.3f, &atDir, &rest);
    EXPECT_EQ(atDir, left);
    ASSERT_NE(ImGui::DockBuilderGetNode(left), nullptr);
    ASSERT_NE(ImGui::DockBuilderGetNode(rest), nullptr);
    EXPECT_TRUE(ImGui::DockBuilderGetNode(rest)->central);
    EXPECT_EQ(ImGui::DockBuilderGetNode(12345), nullptr);
    ImGuiID none = 7;
    EXPECT_EQ(ImGui::DockBuilderSplitNode(9, ImGuiDir_Up, 0.5f, nullptr, &none), 0u) << "the root is split already";
    EXPECT_EQ(none, 0u);
    ImGui::DockBuilderDockWindow("Alpha###A", left);
    ImGui::DockBuilderFinish(9);

    const auto frame = [&](const char* dockTo, ImGuiCond cond) {
        ImGui::NewFrame();
        layout.beginFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1000, 800));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("Host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PopStyleVar();
        ImGui::DockSpace(9, ImVec2(0, 0), ImGuiDockNodeFlags_PassthruCentralNode);
        ImGui::End();
        for (const char* name : {"Alpha###A", "Tool###T"}) {
            if (std::string_view(name) == dockTo)
                ImGui::SetNextWindowDockID(left, cond);
            (void)beginDockable(name, nullptr, 0);
            endDockable();
        }
        ImGui::Render();
    };
    frame("Tool###T", ImGuiCond_FirstUseEver);
    EXPECT_EQ(layout.nodeOfWindow("###T"), layout.nodeIndex(left)) << "first use: the node asked for";
    EXPECT_FLOAT_EQ(ImGui::DockBuilderGetNode(left)->size.x, std::floor((1000 - DockLayout::kSplitterWidth) * 0.3f));
    ASSERT_TRUE(layout.dropWindow("###T", {layout.centralNode(), DockDrop::Centre}));
    frame("Tool###T", ImGuiCond_FirstUseEver);
    EXPECT_EQ(layout.nodeOfWindow("###T"), layout.centralNode()) << "the user's place holds";
    frame("Tool###T", ImGuiCond_Always);
    EXPECT_EQ(layout.nodeOfWindow("###T"), layout.nodeIndex(left));
    // The dock space's own id stands for its central node, where unlisted windows go anyway: that
    // placement is not written to the layout file.
    ImGui::NewFrame();
    ImGui::SetNextWindowDockID(9, ImGuiCond_FirstUseEver);
    (void)beginDockable("View###V", nullptr, 0);
    endDockable();
    ImGui::Render();
    EXPECT_EQ(layout.nodeOfWindow("###V"), layout.centralNode());
    EXPECT_EQ(layout.settingsText().find("Window=" + std::to_string(layout.centralNode()) + ",###V"), std::string::npos);
    layout.clear();
}
