// The keyboard: camera keys and their undo steps, double releases of X and P, tool keys, the
// bookmarks and the application shortcuts, with synthetic Qt key events.
#include "ui/viewport/Shortcuts.h"

#include <QKeyEvent>

#include "MouseHostFixture.h"
#include "actions/events/UndoEvents.h"

using namespace Tolmerand::UI;

namespace {

struct Keys {
    std::vector<ResetZoomEvent> zooms;
    std::vector<ResetViewEvent> views;
    std::vector<std::string> notes;
    void onZoom(ResetZoomEvent& e) { zooms.push_back(e); }
    void onView(ResetViewEvent& e) { views.push_back(e); }
    void onNote(NotificationEvent& e) { notes.push_back(e.text); }
};

struct ShortcutsTest : ::testing::Test {
    viewporttest::FakeHost host;
    ShortcutAction shortcuts{&host};
    EditKeyAction edit{&host};
    Keys keys;

    void SetUp() override
    {
        host.d.sink<ResetZoomEvent>().connect<&Keys::onZoom>(keys);
        host.d.sink<ResetViewEvent>().connect<&Keys::onView>(keys);
        host.d.sink<NotificationEvent>().connect<&Keys::onNote>(keys);
    }
    bool key(QInputEvent::Type type, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent event(type, code, modifiers, QString(), repeat);
        return shortcuts.handleEvent(&event);
    }
    bool release(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return key(QEvent::KeyRelease, code, modifiers);
    }
    bool editRelease(int code, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyRelease, code, modifiers);
        return edit.handleEvent(&event);
    }
};

}  // namespace

TEST_F(ShortcutsTest, CameraKeysMoveWhileHeldAndRecordOnRelease)
{
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_W));
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, true));   // auto-repeat keeps panning
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier));   // nothing
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(host.take("undo").size(), 0u);
    EXPECT_FALSE(release(Qt::Key_W));
    EXPECT_EQ(host.take("undo").size(), 1u);   // one camera step per release
}

TEST_F(ShortcutsTest, CameraKeyEventsReachTheCamera)
{
    struct Recorder {
        std::vector<std::pair<std::string, float>> seen;
        void up(CameraPanUpEvent& e) { seen.emplace_back("panUp", e.amount); }
        void rotateUp(CameraRotateUpEvent& e) { seen.emplace_back("rotateUp", e.angle); }
        void rollRight(CameraRollRightEvent& e) { seen.emplace_back("rollRight", e.angle); }
    } r;
    host.d.sink<CameraPanUpEvent>().connect<&Recorder::up>(r);
    host.d.sink<CameraRotateUpEvent>().connect<&Recorder::rotateUp>(r);
    host.d.sink<CameraRollRightEvent>().connect<&Recorder::rollRight>(r);
    key(QEvent::KeyPress, Qt::Key_W);
    key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, true);
    key(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    key(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    key(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    const std::vector<std::pair<std::string, float>> expected = {
        {"panUp", 1.0f}, {"panUp", 1.0f}, {"rotateUp", 10.0f}, {"rollRight", 1.0f}, {"rollRight", 30.0f}};
    EXPECT_EQ(r.seen, expected);
}

TEST_F(ShortcutsTest, DoubleReleasesOfXAndP)
{
    host.clock = 10.0;
    EXPECT_TRUE(release(Qt::Key_X));
    host.clock = 10.4;
    EXPECT_TRUE(release(Qt::Key_X));
    host.clock = 10.7;   // 0.3 s after the second: again a double
    EXPECT_TRUE(release(Qt::Key_X));
    host.endFrame();
    ASSERT_EQ(keys.zooms.size(), 1u);
    EXPECT_EQ(keys.zooms[0].fitMode, 1);
    EXPECT_EQ(keys.zooms[0].notify, 1);
    ASSERT_EQ(keys.views.size(), 2u);
    EXPECT_EQ(keys.views[0].notify, 1);
    EXPECT_EQ(keys.views[0].clearModified, 0);
    EXPECT_EQ(keys.views[0].storeAsInitial, 0);

    // P: a single release chooses the pen; a double clears the strokes and keeps the tool.
    CameraEntity camera = host.structure->viewManager.createView();
    camera.osdDrawing()->strokes.push_back({0.1f, 0.1f, 4.0f, 0xFF0000FFu});
    host.clock = 20.0;
    EXPECT_TRUE(release(Qt::Key_P));
    EXPECT_EQ(host.tools.currentTool, static_cast<std::uint32_t>(MouseToolId::DrawOnScreen));
    EXPECT_EQ(host.take("undo").size(), 0u);
    host.clock = 20.3;
    EXPECT_TRUE(release(Qt::Key_P));
    EXPECT_TRUE(camera.osdDrawing()->strokes.empty());
    EXPECT_EQ(host.tools.currentTool, static_cast<std::uint32_t>(MouseToolId::DrawOnScreen));
    EXPECT_EQ(host.take("undo").size(), 1u);   // clearing strokes is undoable
}

TEST_F(ShortcutsTest, ToolKeys)
{
    struct Case { int key; Qt::KeyboardModifiers modifiers; MouseToolId tool; };
    for (const Case c : {Case{Qt::Key_Q, Qt::NoModifier, MouseToolId::SelectObjects},
                         Case{Qt::Key_R, Qt::NoModifier, MouseToolId::RotateCamera},
                         Case{Qt::Key_R, Qt::ShiftModifier, MouseToolId::RollCamera},
                         Case{Qt::Key_T, Qt::NoModifier, MouseToolId::PanCamera},
                         Case{Qt::Key_Z, Qt::NoModifier, MouseToolId::ZoomCamera},
                         Case{Qt::Key_M, Qt::NoModifier, MouseToolId::MoveObjects},
                         Case{Qt::Key_I, Qt::NoModifier, MouseToolId::Measure},
                         Case{Qt::Key_E, Qt::NoModifier, MouseToolId::ExpandAtoms},
                         Case{Qt::Key_Delete, Qt::ShiftModifier, MouseToolId::DeleteObjects}}) {
        EXPECT_TRUE(release(c.key, c.modifiers)) << c.key;
        EXPECT_EQ(host.tools.currentTool, static_cast<std::uint32_t>(c.tool)) << c.key;
    }
    EXPECT_FALSE(release(Qt::Key_Q, Qt::ControlModifier));
}

TEST_F(ShortcutsTest, Bookmarks)
{
    EXPECT_TRUE(editRelease(Qt::Key_3, Qt::AltModifier));
    EXPECT_EQ(keys.notes.back(), "Bookmark #3 set");
    EXPECT_TRUE(editRelease(Qt::Key_3, Qt::AltModifier));
    EXPECT_EQ(keys.notes.back(), "Bookmark #3 removed");
    EXPECT_TRUE(editRelease(Qt::Key_3, Qt::AltModifier));
    std::shared_ptr<Structure> first = host.structure;
    host.structure = host.list.addNewStructure(StructureCreationFlags::NoDefaults).lock();   // another one is active
    EXPECT_TRUE(editRelease(Qt::Key_3, Qt::AltModifier));
    EXPECT_EQ(keys.notes.back(), "Bookmark #3 set");   // replaced, not removed
    EXPECT_EQ(edit.structureBookmarks[3].lock(), host.structure);

    EXPECT_TRUE(editRelease(Qt::Key_3, Qt::ControlModifier));
    ASSERT_EQ(host.activated.size(), 1u);
    EXPECT_EQ(host.activated[0], host.structure);
    host.activated.clear();

    // After the structure is closed the bookmark is empty and the key goes on.
    std::weak_ptr<Structure> closed = host.structure;
    host.structure = first;
    host.list.structures.pop_back();
    ASSERT_TRUE(closed.expired());
    EXPECT_FALSE(editRelease(Qt::Key_3, Qt::ControlModifier));
    EXPECT_TRUE(host.activated.empty());
}
