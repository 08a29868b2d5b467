// The camera tools driven by synthetic Qt events through binding 0's drag action: the threshold,
// the per-step events, one undo step per drag, deferred tool switches and the wheel.
#include "ui/viewport/NavigationTools.h"

#include "MouseHostFixture.h"
#include "ui/viewport/MouseActions.h"
#include "ui/viewport/MouseButtonBinding.h"
#include "scene/Components.h"
#include "scene/boxes/BoxEntity.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/vectors/VectorEntity.h"

using namespace Tolmerand::UI;
using viewporttest::mouse;

namespace {

struct NavigationToolsTest : ::testing::Test {
    viewporttest::FakeHost host;
    MouseButtonBinding binding;
    std::unique_ptr<MouseDragAction> dragAction;

    void SetUp() override
    {
        initMouseButtonBinding(binding, &host, Qt::LeftButton);
        binding.installTool(std::make_unique<RotateTool>(&binding));
        binding.installTool(std::make_unique<PanTool>(&binding));
        binding.installTool(std::make_unique<ZoomTool>(&binding));
        binding.installTool(std::make_unique<RollTool>(MouseToolId::RollVertical, &binding));
        setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::RotateCamera));
        dragAction = std::make_unique<MouseDragAction>(&binding);
    }
    bool send(QMouseEvent event) { return dragAction->handleEvent(&event); }
    void press(int x, int y) { send(mouse(QEvent::MouseButtonPress, x, y)); }
    void moveTo(int x, int y) { send(mouse(QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton)); }
    bool release(int x, int y) { return send(mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton)); }
};

}  // namespace

TEST_F(NavigationToolsTest, ThresholdThenRotateStepsAndOneUndoStep)
{
    press(100, 100);
    moveTo(104, 104);   // 4 pixels: not yet a drag
    auto& rotate = static_cast<RotateTool&>(*binding.current());
    EXPECT_FALSE(rotate.dragging);
    moveTo(105, 100);   // 5 pixels in x: the drag starts, only the pixel beyond the threshold turns
    EXPECT_TRUE(rotate.dragging);
    const auto first = host.take("drag");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(first[0].a, 0.36f);
    EXPECT_FLOAT_EQ(first[1].a, 0.0f);
    EXPECT_EQ(host.pressedButtons.count(0), 1u);
    EXPECT_EQ(host.cursors.back(), 18u);

    moveTo(115, 110);   // (+10, +10) on 1000 × 500
    const auto turns = host.take("drag");   // every turn so far
    ASSERT_EQ(turns.size(), 4u);
    EXPECT_FLOAT_EQ(turns[2].a, 3.6f);
    EXPECT_FLOAT_EQ(turns[2].axis[1], -1.0f);
    EXPECT_FLOAT_EQ(turns[3].a, -7.2f);
    EXPECT_FLOAT_EQ(turns[3].axis[0], 1.0f);
    EXPECT_TRUE(turns[2].triggered && turns[3].triggered);

    EXPECT_TRUE(release(115, 110));
    const auto undo = host.take("undo");
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_FLOAT_EQ(undo[0].a, 3.0f);   // kind Cameras
    EXPECT_EQ(host.pressedButtons.count(0), 0u);
    EXPECT_EQ(host.dragEnded.count(0), 1u);
    EXPECT_EQ(host.guiPosition, (std::pair<std::int32_t, std::int32_t>{115, 110}));
    EXPECT_EQ(host.cursors.back(), 0u);

    // A press and release under the threshold records nothing.
    press(10, 10);
    moveTo(12, 12);
    EXPECT_FALSE(release(12, 12));
    EXPECT_EQ(host.take("undo").size(), 1u);
}

// A quick flick that arrives as one merged move (a slow frame): the part beyond the point where
// the path crossed the threshold turns the view, and the drag still records its one step.
TEST_F(NavigationToolsTest, AFlickMergedIntoOneMoveTurnsByWhatLiesBeyondTheThreshold)
{
    press(100, 100);
    moveTo(160, 120);   // crosses 4 pixels at (104, 101)
    const auto turns = host.take("drag");
    ASSERT_EQ(turns.size(), 2u);
    EXPECT_FLOAT_EQ(turns[0].a, 56.0f * 0.36f);
    EXPECT_FLOAT_EQ(turns[1].a, -19.0f * 0.72f);
    EXPECT_TRUE(release(160, 120));
    EXPECT_EQ(host.take("undo").size(), 1u);

    // Zoom follows the same rule in y (it enqueues its step).
    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::ZoomCamera));
    press(100, 100);
    moveTo(100, 50);   // up 50: the 46 pixels beyond the threshold move forward
    host.endFrame();
    const auto zooms = host.take("forward");
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(zooms[0].a, 46.0f * 0.2f * 360.0f / 500.0f);
    release(100, 50);
}

TEST_F(NavigationToolsTest, ToolSwitchesWaitForTheRelease)
{
    press(100, 100);
    moveTo(120, 100);
    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::PanCamera));   // a tool key mid-drag
    EXPECT_EQ(binding.currentTool, static_cast<std::uint32_t>(MouseToolId::RotateCamera));
    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::ZoomCamera));   // the last wins
    release(120, 100);
    EXPECT_EQ(binding.currentTool, static_cast<std::uint32_t>(MouseToolId::ZoomCamera));
    EXPECT_EQ(host.take("undo").size(), 1u);   // the rotate drag ended normally

    press(100, 100);
    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::PanCamera));
    setMouseTool(binding, 0);   // 0 means none: cancels the pending switch
    release(100, 100);
    EXPECT_EQ(binding.currentTool, static_cast<std::uint32_t>(MouseToolId::ZoomCamera));

    setMouseTool(binding, 16);   // no slot: ignored
    EXPECT_EQ(binding.currentTool, static_cast<std::uint32_t>(MouseToolId::ZoomCamera));
}

namespace {

// A press as Qt makes it from a double click (QMouseEvent::flags() reports it).
struct DoubleClickPress : QMouseEvent {
    explicit DoubleClickPress(QPointF at)
        : QMouseEvent(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier)
    {
        m_doubleClick = true;
    }
};

}  // namespace

TEST_F(NavigationToolsTest, DoubleClickPressAndResizeCursor)
{
    DoubleClickPress doubled(QPointF(100, 100));
    ASSERT_TRUE(doubled.flags().testFlag(Qt::MouseEventCreatedDoubleClick));
    dragAction->handleEvent(&doubled);
    moveTo(140, 140);
    EXPECT_TRUE(host.take("drag").empty());
    EXPECT_FALSE(release(140, 140));

    // No scene viewport under the press: idle as well.
    host.hovered = false;
    press(100, 100);
    moveTo(140, 140);
    EXPECT_TRUE(host.take("drag").empty());
    EXPECT_FALSE(release(140, 140));
    host.hovered = true;

    // A drag that ends over a splitter still ends: the resize cursor blocks presses only.
    press(100, 100);
    moveTo(120, 100);
    host.resizeCursor = true;
    EXPECT_TRUE(release(120, 100));
    EXPECT_EQ(binding.pressed, 0);
    EXPECT_EQ(host.take("undo").size(), 1u);
    press(100, 100);
    EXPECT_EQ(binding.pressed, 0);   // a press over a splitter never reaches the tool
}

TEST_F(NavigationToolsTest, PanZoomAndRollSteps)
{
    CameraEntity camera = host.structure->viewManager.createView();
    camera.setViewportSize(0, 500);   // a width of 0 divides by 1
    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::PanCamera));
    press(100, 100);
    moveTo(110, 100);   // starts at the crossing (104, 100): 6 pixels pan
    moveTo(120, 100);
    host.endFrame();
    const auto pans = host.take("pan");
    ASSERT_EQ(pans.size(), 2u);
    const float halfWidth = camera.data()->halfWidth;
    EXPECT_FLOAT_EQ(pans[0].a, 2.0f * halfWidth / 1.0f * -6.0f);
    EXPECT_FLOAT_EQ(pans[1].a, 2.0f * halfWidth / 1.0f * -10.0f);
    release(120, 100);
    host.endFrame();
    EXPECT_EQ(host.take("undo").size(), 1u);

    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::ZoomCamera));
    press(100, 100);
    moveTo(100, 90);
    moveTo(100, 80);   // up by 10 zooms in
    host.features.setFeature(RendererFeature::ReverseDirection, true);
    moveTo(100, 70);   // reversed: away
    host.endFrame();
    const auto zooms = host.take("forward");
    ASSERT_EQ(zooms.size(), 3u);
    EXPECT_NEAR(zooms[0].a, 6.0f * 0.2f * 360.0f / 500.0f, 1e-5f);   // beyond the threshold
    EXPECT_NEAR(zooms[1].a, 10.0f * 0.2f * 360.0f / 500.0f, 1e-5f);
    EXPECT_NEAR(zooms[2].a, -zooms[1].a, 1e-5f);
    EXPECT_FALSE(zooms[0].triggered);   // queued
    release(100, 70);

    setMouseTool(binding, static_cast<std::uint32_t>(MouseToolId::RollVertical));
    press(500, 100);
    moveTo(490, 100);
    moveTo(490, 300);   // vertical movement is ignored
    moveTo(0, 300);     // W pixels to the left… here 490: 490·0.36
    host.endFrame();
    const auto rolls = host.take("drag");
    ASSERT_EQ(rolls.size(), 3u);
    EXPECT_NEAR(rolls[0].a, 6.0f * 0.36f, 1e-4f);   // from the crossing at x = 496
    EXPECT_FLOAT_EQ(rolls[1].a, 0.0f);
    EXPECT_NEAR(rolls[2].a, 490.0f * 0.36f, 1e-4f);
    EXPECT_FLOAT_EQ(rolls[2].axis[1], 1.0f);
}

TEST(MouseWheelAction, StepsDirectionsAndHorizontalScrolling)
{
    viewporttest::FakeHost host;
    MouseWheelAction wheel(&host);
    const auto turn = [&](QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(10, 10);
        QWheelEvent event(at, at, QPoint(), delta, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        return wheel.handleEvent(&event);
    };
    EXPECT_TRUE(turn({0, 120}));
    EXPECT_TRUE(turn({0, 120}, Qt::ShiftModifier));
    host.features.setFeature(RendererFeature::ReverseDirection, true);
    EXPECT_TRUE(turn({0, 120}));
    host.endFrame();
    const auto forward = host.take("forward");
    ASSERT_EQ(forward.size(), 2u);
    EXPECT_FLOAT_EQ(forward[0].a, 4.0f);
    EXPECT_FLOAT_EQ(forward[1].a, 10.0f);
    EXPECT_EQ(host.take("backward").size(), 1u);

    EXPECT_FALSE(turn({120, 0}));   // horizontal scrolling off
    host.features.setFeature(RendererFeature::HorizontalScrolling, true);
    EXPECT_TRUE(turn({-120, 0}));
    EXPECT_TRUE(turn({120, 0}));
    host.endFrame();
    EXPECT_EQ(host.take("panRight").size(), 1u);
    EXPECT_EQ(host.take("panLeft").size(), 1u);

    host.hovered = false;
    EXPECT_FALSE(turn({0, 120}));   // no scene viewport under the mouse
}

TEST(FocusTool, FocusesTheObjectUnderTheCursor)
{
    viewporttest::FakeHost host;
    FocusTool focus(&host);
    Structure& s = *host.structure;
    const BoxEntity box = s.boxManager.createBox();
    {
        std::unique_lock hold(s.lock);
        BoxEntity(box).setCoordinateSystem(1);   // Cartesian
        s.registry.emplace_or_replace<Scene::OriginComponent>(box.entity, 1.0, 1.0, 1.0);
        BoxEntity(box).setLength(2.0, 2.0, 2.0);
    }
    const VectorEntity single = s.vectorManager.createVector({1.0, 0.0, 0.0}, {0.0, 0.0, 4.0});
    const VectorEntity centred = s.vectorManager.createVector({1.0, 0.0, 0.0}, {0.0, 0.0, 4.0});
    {
        std::unique_lock hold(s.lock);
        VectorEntity(single).setType(1);
        VectorEntity(centred).setType(3);
    }
    struct Case { entt::entity picked; float x, y, z; };
    for (const Case c : {Case{box.entity, 2, 2, 2}, Case{single.entity, 1, 0, 2}, Case{centred.entity, 1, 0, 0}}) {
        {
            std::unique_lock hold(s.lock);
            getSceneContext(s).hoveredEntity = c.picked;
        }
        QMouseEvent click = mouse(QEvent::MouseButtonRelease, 5, 5, Qt::MiddleButton, Qt::NoButton);
        EXPECT_TRUE(focus.click(&click));
        host.endFrame();
        const auto focused = host.take("focus");
        ASSERT_FALSE(focused.empty());
        EXPECT_FLOAT_EQ(focused.back().axis[0], c.x);
        EXPECT_FLOAT_EQ(focused.back().axis[1], c.y);
        EXPECT_FLOAT_EQ(focused.back().axis[2], c.z);
    }
    // Nothing picked: the click is still taken, and nothing is focused.
    {
        std::unique_lock hold(s.lock);
        getSceneContext(s).hoveredEntity = entt::null;
    }
    const std::size_t before = host.take("focus").size();
    QMouseEvent click = mouse(QEvent::MouseButtonRelease, 5, 5, Qt::MiddleButton, Qt::NoButton);
    EXPECT_TRUE(focus.click(&click));
    host.endFrame();
    EXPECT_EQ(host.take("focus").size(), before);
}
