// The selection tool with synthetic mouse events: clicks by mode and with Ctrl for molecules,
// rectangles in either direction and clamped to the view, and the right-button instance.
#include "ui/viewport/SelectTool.h"

#include <gtest/gtest.h>

#include "ObjectToolFixture.h"

using namespace viewporttest;
namespace UI = Tolmerand::UI;

namespace {

// Plays whole mouse gestures into the selection tool and checks the selection, the rectangle
// events and the undo steps. The constructor installs the tool in the host's binding and makes it
// current; gesture() then sends press, moves and release, and returns the tool's answer to the
// release. A short movement ends as a click on the hovered entity, a longer one as a rectangle.
// The modifier keys, the hovered entity and the selection mode persist between gestures, so each
// step of a test starts from what the previous one left.
class SelectToolTest : public ::testing::Test {
protected:
    SelectToolTest()
    {
        host.tools.installTool(std::make_unique<UI::SelectTool>(&host.tools));
        UI::setMouseTool(host.tools, static_cast<std::uint32_t>(UI::MouseToolId::SelectObjects));
        a = host.atom(6, {0, 0, 0});
        b = host.atom(6, {1.4, 0, 0});
        c = host.atom(8, {5, 0, 0});
        // Bonds only a and b, so Ctrl on either of them means both, and c stays outside their
        // molecule.
        host.bond(a, b);
        sortPoolsIfRequested(*host.structure);
    }
    // The cast is unchecked and holds only while the selection tool is the current one, which the
    // constructor arranges.
    UI::SelectTool& tool() { return static_cast<UI::SelectTool&>(*host.tools.current()); }
    // Press at (x0, y0), move through the points, release at the last one.
    bool gesture(UI::SelectTool& t, std::initializer_list<std::pair<int, int>> points)
    {
        // At least one point is needed, since the first is read without a check. A single point
        // gives a press and a release at the same place with no move between them.
        auto it = points.begin();
        QMouseEvent press = mouse(QEvent::MouseButtonPress, it->first, it->second);
        t.dragBegin(&press);
        std::pair<int, int> last = *it;
        for (++it; it != points.end(); ++it) {
            QMouseEvent move = mouse(QEvent::MouseMove, it->first, it->second);
            t.drag(&move);
            last = *it;
        }
        QMouseEvent release = mouse(QEvent::MouseButtonRelease, last.first, last.second, Qt::LeftButton, Qt::NoButton);
        return t.dragEnd(&release);
    }
    // The mode is guarded by the selection's own mutex, not by the structure's lock.
    void setMode(SelectionMode mode)
    {
        std::lock_guard hold(host.structure->selection.selectionMutex);
        host.structure->selection.mode = mode;
    }

    ToolHost host;
    entt::entity a, b, c;
};

TEST_F(SelectToolTest, SmallDragIsAClickThatSelectsByMode)
{
    setMode(SelectionMode::Replace);
    host.hover(a);
    EXPECT_TRUE(gesture(tool(), {{100, 100}, {103, 102}}));   // 3 px: a click
    EXPECT_EQ(host.selected(), std::vector<entt::entity>{a});
    EXPECT_TRUE(host.rectangles.empty());
    host.hover(b);
    EXPECT_TRUE(gesture(tool(), {{100, 100}}));
    EXPECT_EQ(host.selected(), std::vector<entt::entity>{b});
    // The only selected atom clicked again: nothing stays selected.
    EXPECT_TRUE(gesture(tool(), {{100, 100}}));
    EXPECT_TRUE(host.selected().empty());
    host.endFrame();
    // All three clicks post an inspect event, including the last one, which deselects b. The
    // inspect tool differs: its deselecting click posts none.
    EXPECT_EQ(host.inspected.size(), 3u);
    EXPECT_EQ(host.undoSteps(SnapshotKind::Selection), 0u);   // a plain click records none

    setMode(SelectionMode::Add);
    host.hover(a);
    gesture(tool(), {{10, 10}});
    host.hover(c);
    gesture(tool(), {{10, 10}});
    EXPECT_EQ(host.selected().size(), 2u);
    gesture(tool(), {{10, 10}});   // Add toggles
    EXPECT_EQ(host.selected(), std::vector<entt::entity>{a});
}

TEST_F(SelectToolTest, EmptySpaceOrUnselectableObjectsAnswerFalse)
{
    host.hover(entt::null);
    EXPECT_FALSE(gesture(tool(), {{10, 10}}));
    // A bare entity, with none of the components an atom gets, is hovered but can't be selected,
    // so the click counts as unhandled.
    const entt::entity plain = host.structure->createEntity();
    host.hover(plain);
    EXPECT_FALSE(gesture(tool(), {{10, 10}}));
    EXPECT_TRUE(host.selected().empty());
}

TEST_F(SelectToolTest, CtrlSelectsTheMoleculeAndShiftAdds)
{
    setMode(SelectionMode::Replace);
    // c is selected first so that the Ctrl click on a has something to replace: the selection goes
    // from {c} to {a, b}.
    host.hover(c);
    gesture(tool(), {{10, 10}});
    host.keys(true, false);
    host.hover(a);
    EXPECT_TRUE(gesture(tool(), {{10, 10}}));
    std::vector<entt::entity> now = host.selected();
    EXPECT_EQ(std::count(now.begin(), now.end(), c), 0);   // replaced
    EXPECT_EQ(std::count(now.begin(), now.end(), a), 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), b), 1);

    host.keys(false, false);
    host.hover(c);
    gesture(tool(), {{10, 10}});   // Replace: only c
    host.keys(true, true);
    host.hover(b);
    gesture(tool(), {{10, 10}});   // Ctrl+Shift adds the molecule of b
    now = host.selected();
    EXPECT_EQ(std::count(now.begin(), now.end(), c), 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), a), 1);
    // Shift adds for this one gesture only. The mode stored in the structure must read the same
    // afterwards, or later plain clicks would add as well.
    EXPECT_EQ(host.structure->selection.mode, SelectionMode::Replace);   // restored

    // Ctrl on a selected atom: the rest is cleared, then its molecule deselected.
    host.keys(true, false);
    gesture(tool(), {{10, 10}});
    EXPECT_TRUE(host.selected().empty());
    host.endFrame();
    // The three steps are the three Ctrl gestures; the two plain clicks on c record none.
    EXPECT_EQ(host.undoSteps(SnapshotKind::Selection), 3u);
}

TEST_F(SelectToolTest, RectangleInEitherDirectionClampedToTheView)
{
    // The first move is 10 px from the press and already starts the rectangle; the second goes
    // left and up past the start. Each move sends one rectangle and one \"show\".
    EXPECT_TRUE(gesture(tool(), {{300, 200}, {310, 200}, {100, 50}}));
    ASSERT_EQ(host.rectangles.size(), 2u);
    // The press point stays first even when the drag runs left and up, so x0 may be greater than
    // x1 and y0 greater than y1. Code that receives the rectangle must not expect sorted corners.
    EXPECT_EQ(host.rectangles.back(), (std::array<std::int32_t, 4>{300, 200, 100, 50}));
    EXPECT_EQ(host.rectangleEvents, (std::vector<std::string>{"show", "show", "hide", "select"}));
    host.rectangles.clear();
    // A release beyond the extent uses the clamped position.
    gesture(tool(), {{100, 100}, {-40, 900}});
    // x = -40 becomes 0 and y = 900 becomes the view's height itself, not height - 1.
    EXPECT_EQ(host.rectangles.back(), (std::array<std::int32_t, 4>{100, 100, 0, host.height}));
    EXPECT_TRUE(host.pressedButtons.count(static_cast<std::uint8_t>(UI::MouseButtonIndex::Left)) != 0);
}

TEST_F(SelectToolTest, RightButtonInstanceIgnoresClicksButDragsRectangles)
{
    UI::MouseButtonBinding right;
    UI::initMouseButtonBinding(right, &host, Qt::RightButton);
    // The same tool class in a second binding. gesture() sends the same events as before, so the
    // different answer to a short drag can only come from the button this binding was set up with.
    right.installTool(std::make_unique<UI::SelectTool>(&right));
    UI::setMouseTool(right, static_cast<std::uint32_t>(UI::MouseToolId::SelectObjects));
    auto& t = static_cast<UI::SelectTool&>(*right.current());
    host.hover(a);
    EXPECT_FALSE(gesture(t, {{10, 10}, {12, 11}}));
    EXPECT_TRUE(host.selected().empty());
    // 30 px in each direction is a real drag, so this instance draws and applies its rectangle
    // like the left one.
    EXPECT_TRUE(gesture(t, {{10, 10}, {40, 40}}));
    EXPECT_EQ(host.rectangleEvents.back(), "select");
}

TEST_F(SelectToolTest, NoViewUnderTheMouseLeavesTheToolIdle)
{
    // The view is missing from the press on, so even a 40 px drag starts no rectangle and its
    // release is answered with false.
    host.hovered = false;
    EXPECT_FALSE(gesture(tool(), {{10, 10}, {50, 50}}));
    EXPECT_TRUE(host.rectangles.empty());
}

}  // namespace
