// The keyboard: camera keys and their undo steps, double presses of X and P, tool keys, the
// bookmarks and the application shortcuts (every one a menu shows), with synthetic Qt key events.
#include "ui/viewport/Shortcuts.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "MouseHostFixture.h"
#include "../mainframe/ViewportFixture.h"
#include "actions/events/AppEvents.h"
#include "actions/events/BuildCommandsEvents.h"
#include "actions/events/ClipboardEvents.h"
#include "actions/events/DisplayEvents.h"
#include "actions/events/DocumentEvents.h"
#include "actions/events/FileEvents.h"
#include "actions/events/ImageExportEvents.h"
#include "actions/events/ObjectCreationEvents.h"
#include "actions/events/SelectionEvents.h"
#include "actions/events/UndoEvents.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomManager.h"
#include "ui/core/UserInterface.h"
#include "ui/viewport/InputController.h"
#include "vulkan/VulkanContext.h"
#include "vulkan/VulkanWindow.h"

using namespace Tolmerand::UI;

namespace {

// Feeds synthetic key events to the edit keys and the shortcuts and checks the events, undo steps
// and tool choices that follow. The fixture tests call one key action directly, and one test sends
// keys through the complete input routing while GUI frames are drawn. The table tests offer each
// key to the edit keys first and to the shortcuts only if it was refused. Time comes from the
// host's clock, which tests set by hand to make or avoid double presses. Queued events are
// delivered by host.endFrame(), so it has to come before checks that depend on them.
struct Keys {
    std::vector<ResetZoomEvent> zooms;
    std::vector<ResetViewEvent> views;
    std::vector<std::string> notes;
    void onZoom(ResetZoomEvent& e) { zooms.push_back(e); }
    void onView(ResetViewEvent& e) { views.push_back(e); }
    void onNote(NotificationEvent& e) { notes.push_back(e.text); }
};

// The host is declared first because both key actions are built with its address. GoogleTest makes
// a new fixture for each test, so the clock, the remembered presses and the bookmarks don't carry
// over.
struct ShortcutsTest : ::testing::Test {
    viewporttest::FakeHost host;
    ShortcutAction shortcuts{&host};
    EditKeyAction editKeys{&host};
    Keys keys;

    void SetUp() override
    {
        host.d.sink<ResetZoomEvent>().connect<&Keys::onZoom>(keys);
        host.d.sink<ResetViewEvent>().connect<&Keys::onView>(keys);
        host.d.sink<NotificationEvent>().connect<&Keys::onNote>(keys);
    }
    // Returns whether the shortcut action consumed the key. False doesn't mean that nothing
    // happened: camera keys act and still answer false.
    bool key(QInputEvent::Type type, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        QKeyEvent event(type, code, modifiers, QString(), repeat);
        return shortcuts.handleEvent(&event);
    }
    bool press(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return key(QEvent::KeyPress, code, modifiers);
    }
    bool release(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return key(QEvent::KeyRelease, code, modifiers);
    }
    // Goes to the edit keys alone. A refused key isn't passed on to the shortcuts here, so the
    // answer shows what this one action decides.
    bool edit(QInputEvent::Type type, int code, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, code, modifiers);
        return editKeys.handleEvent(&event);
    }
    bool editPress(int code, Qt::KeyboardModifiers modifiers) { return edit(QEvent::KeyPress, code, modifiers); }
};

}  // namespace

TEST_F(ShortcutsTest, CameraKeysMoveWhileHeldAndRecordOnRelease)
{
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_W));
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, true));   // auto-repeat keeps panning
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier));   // nothing
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    // Five presses, one of them an auto-repeat, have moved the camera without recording anything.
    // Up and Right are never released in this test, so the single step below belongs to W.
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
    // Six presses give five records. W pans by 1 for the press and again for its repeat, Ctrl+Up
    // sends nothing, Shift+Up rotates by 10, Ctrl+Right rolls by 1 and Ctrl+Shift+Right by 30. No
    // endFrame() is called, so the events have to be sent at once.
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

TEST_F(ShortcutsTest, DoublePressesOfXAndP)
{
    host.clock = 10.0;
    EXPECT_TRUE(press(Qt::Key_X));
    EXPECT_FALSE(release(Qt::Key_X));
    // 0.4 s after the first press, so this one counts as a double and asks for the view instead of
    // another zoom.
    host.clock = 10.4;
    EXPECT_TRUE(press(Qt::Key_X));
    host.clock = 10.7;   // 0.3 s after the second: again a double
    EXPECT_TRUE(press(Qt::Key_X));
    host.endFrame();
    // Three presses at 10.0, 10.4 and 10.7 make one zoom and two view resets. Each press is
    // measured against the one just before it; a double doesn't start the count afresh.
    ASSERT_EQ(keys.zooms.size(), 1u);
    EXPECT_EQ(keys.zooms[0].fitMode, 1);
    EXPECT_EQ(keys.zooms[0].notify, 1);
    ASSERT_EQ(keys.views.size(), 2u);
    EXPECT_EQ(keys.views[0].notify, 1);
    EXPECT_EQ(keys.views[0].clearModified, 0);
    EXPECT_EQ(keys.views[0].storeAsInitial, 0);

    // P: a single press chooses the pen; a double clears the strokes and keeps the tool.
    CameraEntity camera = host.structure->viewManager.createView();
    // Puts one stroke on the camera, so that clearing by the double press can be seen and has
    // something to undo.
    camera.structure->registry.get<Scene::CameraOSDDrawingComponent>(camera.entity).strokes.push_back({0.1f, 0.1f, 4.0f, 0xFF0000FFu});
    host.clock = 20.0;
    EXPECT_TRUE(press(Qt::Key_P));
    EXPECT_EQ(host.tools.currentTool, static_cast<std::uint32_t>(MouseToolId::DrawOnScreen));
    // Choosing a tool by key isn't an undo step.
    EXPECT_EQ(host.take("undo").size(), 0u);
    host.clock = 20.3;
    EXPECT_TRUE(press(Qt::Key_P));
    EXPECT_TRUE(camera.structure->registry.get<Scene::CameraOSDDrawingComponent>(camera.entity).strokes.empty());
    EXPECT_EQ(host.tools.currentTool, static_cast<std::uint32_t>(MouseToolId::DrawOnScreen));
    EXPECT_EQ(host.take("undo").size(), 1u);   // clearing strokes is undoable
}

TEST_F(ShortcutsTest, ToolKeys)
{
    struct Case { int key; Qt::KeyboardModifiers modifiers; MouseToolId tool; };
    // No tool is followed by itself in the table, so a key that does nothing leaves the previous
    // tool in place and fails its row. R appears twice because Shift turns it from rotating into
    // rolling.
    for (const Case c : {Case{Qt::Key_Q, Qt::NoModifier, MouseToolId::SelectObjects},
                         Case{Qt::Key_R, Qt::NoModifier, MouseToolId::RotateCamera},
                         Case{Qt::Key_R, Qt::ShiftModifier, MouseToolId::RollCamera},
                         Case{Qt::Key_T, Qt::NoModifier, MouseToolId::PanCamera},
                         Case{Qt::Key_Z, Qt::NoModifier, MouseToolId::ZoomCamera},
                         Case{Qt::Key_M, Qt::NoModifier, MouseToolId::MoveObjects},
                         Case{Qt::Key_I, Qt::NoModifier, MouseToolId::Measure},
                         Case{Qt::Key_E, Qt::NoModifier, MouseToolId::ExpandAtoms},
                         Case{Qt::Key_Delete, Qt::ShiftModifier, MouseToolId::DeleteObjects}}) {
        EXPECT_TRUE(press(c.key, c.modifiers)) << c.key;
        EXPECT_EQ(host.tools.currentTool, static_cast<std::uint32_t>(c.tool)) << c.key;
    }
    // Ctrl with a tool's letter must not choose the tool; the key is left for others.
    EXPECT_FALSE(press(Qt::Key_Q, Qt::ControlModifier));
}

// Alt with a digit toggles that digit's bookmark for the active structure, and Ctrl with the digit
// activates the bookmarked one. The digit is also the index into structureBookmarks, so key 3 uses
// slot 3.
TEST_F(ShortcutsTest, Bookmarks)
{
    EXPECT_TRUE(editPress(Qt::Key_3, Qt::AltModifier));
    EXPECT_EQ(keys.notes.back(), "Bookmark #3 set");
    EXPECT_TRUE(editPress(Qt::Key_3, Qt::AltModifier));
    EXPECT_EQ(keys.notes.back(), "Bookmark #3 removed");
    EXPECT_TRUE(editPress(Qt::Key_3, Qt::AltModifier));
    // Keeps the first structure so that it can be made active again after the second is closed.
    std::shared_ptr<Structure> first = host.structure;
    host.structure = host.list.addNewStructure(StructureCreationFlags::NoDefaults).lock();   // another one is active
    EXPECT_TRUE(editPress(Qt::Key_3, Qt::AltModifier));
    EXPECT_EQ(keys.notes.back(), "Bookmark #3 set");   // replaced, not removed
    EXPECT_EQ(editKeys.structureBookmarks[3].lock(), host.structure);

    EXPECT_TRUE(editPress(Qt::Key_3, Qt::ControlModifier));
    ASSERT_EQ(host.activated.size(), 1u);
    EXPECT_EQ(host.activated[0], host.structure);
    // Emptied for the check at the end of the test, and so that no recorded pointer keeps the
    // structure alive when its expiry is checked.
    host.activated.clear();

    // After the structure is closed the bookmark is empty and the key goes on.
    std::weak_ptr<Structure> closed = host.structure;
    host.structure = first;
    // The structure added last is the last in the list. With the host already back on the first
    // one, removing this entry gives up the last owner, and the bookmark, a weak pointer, becomes
    // empty.
    host.list.structures.pop_back();
    ASSERT_TRUE(closed.expired());
    EXPECT_FALSE(editPress(Qt::Key_3, Qt::ControlModifier));
    EXPECT_TRUE(host.activated.empty());
}

namespace {

// A window beside the viewport that takes keyboard navigation when clicked, as the inspector does.
class SideWindow final : public Tolmerand::UI::ImGuiLayer {
public:
    explicit SideWindow(Tolmerand::UI::ImGuiLayerStack* owner) : ImGuiLayer(owner, 9002, 200) { visible = true; }
    void draw() override
    {
        // Position and size are forced in every frame, so the window always covers x 1050 to 1250
        // and y 100 to 250. The test clicks at (1150, 200), which must stay inside it and outside
        // the 1000 px viewport.
        ImGui::SetNextWindowPos(ImVec2(1050, 100), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(200, 150), ImGuiCond_Always);
        ImGui::Begin("Side");
        // Gives keyboard navigation an item to land on when the window has the focus.
        ImGui::Button("Some button");
        ImGui::End();
    }
};

}  // namespace

// The tool keys through the whole key routing of the program (the edit keys, the GUI's key
// action with its input queue, then the shortcuts) while the scene viewport is drawn and the
// pointer is over its image: each key's release chooses its tool, after a click on the tool strip
// and after a click on another window, whose keyboard navigation used to take every key.
TEST(ToolKeys, ChooseTheirToolsThroughTheKeyRoutingBesideTheViewport)
{
    viewport_test::ViewportFrame f(1000.0f);   // the side window stands right of it
    f.setFm3m();   // Expand Atoms and Delete Objects need a cell
    auto owned = std::make_unique<viewporttest::FakeHost>();
    // Taken before the pointer is moved into the input actions. Moving the owner doesn't move the
    // host, so the reference stays good while the actions own it.
    viewporttest::FakeHost& host = *owned;
    Tolmerand::Vulkan::VulkanContext vulkan;
    UserInterface ui;
    // Borrowed from the viewport frame, not created here; it is handed back at the end of the
    // test.
    ui.imgui = ImGui::GetCurrentContext();
    Tolmerand::Vulkan::VulkanWindow window(&vulkan);
    InputController controller;
    createInputActions(controller, vulkan, ui, window, std::move(owned));
    MouseButtonBinding& left = controller.bindings[0];
    // The host, the viewport's tool strip and the key actions must all use this one binding, or a
    // key could change a tool that the checks don't look at.
    host.chosenTools = &left;
    f.context.input = &controller;
    f.context.toolBinding = &left;
    // One complete GUI frame. ImGui takes in queued keys and the mouse state when a frame begins,
    // so a change to the input has no effect on the GUI until this runs.
    const auto frame = [&] {
        ui.beginFrame(1280, 800, 0);
        f.layers.drawLayers();
        ImGui::Render();
    };
    const auto tap = [&](int key, Qt::KeyboardModifiers modifiers) {
        // Letter keys carry their lower-case text, as a typed key would, so the GUI gets a
        // character as well as a key. Delete carries none.
        const QString text = key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key)).toLower() : QString();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        (void)routeInputEvent(controller, &press);
        // The press and the release each get their own frame, so the GUI sees the key go down
        // before it sees it go up.
        frame();
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        (void)routeInputEvent(controller, &release);
        frame();
        host.clock += 1.0;   // never a double press
    };
    const auto click = [&](ImVec2 at) {
        ImGuiIO& io = ImGui::GetIO();
        // The pointer is moved a frame before the button goes down, because ImGui has to know
        // which window is under it when the press arrives. The release gets its own frame for the
        // same reason.
        io.MousePos = at;
        frame();
        io.MouseDown[0] = true;
        frame();
        io.MouseDown[0] = false;
        frame();
    };

    struct Case { int key; Qt::KeyboardModifiers modifiers; MouseToolId tool; };
    const Case cases[] = {
        {Qt::Key_Q, Qt::NoModifier, MouseToolId::SelectObjects},
        {Qt::Key_R, Qt::NoModifier, MouseToolId::RotateCamera},
        {Qt::Key_R, Qt::ShiftModifier, MouseToolId::RollCamera},
        {Qt::Key_T, Qt::NoModifier, MouseToolId::PanCamera},
        {Qt::Key_Z, Qt::NoModifier, MouseToolId::ZoomCamera},
        {Qt::Key_M, Qt::NoModifier, MouseToolId::MoveObjects},
        {Qt::Key_P, Qt::NoModifier, MouseToolId::DrawOnScreen},
        {Qt::Key_I, Qt::NoModifier, MouseToolId::Measure},
        {Qt::Key_E, Qt::NoModifier, MouseToolId::ExpandAtoms},
        {Qt::Key_Delete, Qt::ShiftModifier, MouseToolId::DeleteObjects},
    };
    f.layers.addPendingLayer(std::make_unique<SideWindow>(&f.layers));
    // This frame brings in the pending side window and draws the viewport for the first time; the
    // viewport's window is looked up only after it.
    frame();
    ImGuiWindow* shown = f.imguiWindow();
    ASSERT_NE(shown, nullptr);
    // 20 px in from the top left corner of the content, where the tool strip lies.
    const ImVec2 strip(shown->ContentRegionRect.Min.x + 20, shown->ContentRegionRect.Min.y + 20);
    struct Click { const char* where; ImVec2 at; };
    for (const Click& first : {Click{"after a click on the tool strip", strip}, Click{"after a click on another window", ImVec2(1150, 200)}}) {
        const char* where = first.where;
        click(first.at);
        // Only the pointer moves here. The focus stays where the click put it, so in the second
        // round the side window still has the keyboard navigation while the pointer is over the
        // image.
        ImGui::GetIO().MousePos = ImVec2(700, 400);   // over the image
        frame();
        frame();
        // If the pointer didn't count as over the image, the keys below would take the other
        // route, so the test stops here instead of reporting ten misleading failures.
        ASSERT_EQ(f.entry->hovered, 1);
        for (const Case& c : cases) {
            // Inspect is the tool of none of the cases, so a key that is swallowed on its way
            // leaves it in place and fails the check.
            setMouseTool(left, static_cast<std::uint32_t>(MouseToolId::Inspect));
            tap(c.key, c.modifiers);
            EXPECT_EQ(left.currentTool, static_cast<std::uint32_t>(c.tool))
                << where << ": " << QKeySequence(c.key | c.modifiers.toInt()).toString().toStdString()
                << " (GUI capture " << ImGui::GetIO().WantCaptureKeyboard << ", active id " << GImGui->ActiveId
                << ", nav window " << (GImGui->NavWindow ? GImGui->NavWindow->Name : "none") << ")";
        }
    }
    // Off the image the focused window's keyboard navigation keeps its keys.
    ImGui::GetIO().MousePos = ImVec2(1150, 200);
    frame();
    frame();
    setMouseTool(left, static_cast<std::uint32_t>(MouseToolId::Inspect));
    tap(Qt::Key_Q, Qt::NoModifier);
    EXPECT_EQ(left.currentTool, static_cast<std::uint32_t>(MouseToolId::Inspect));
    // Locals are destroyed in reverse order, so the controller and the user interface go before
    // the viewport frame. The frame must not keep pointers into the controller, and the user
    // interface must not keep the context it only borrowed.
    f.context.input = nullptr;
    f.context.toolBinding = nullptr;
    ui.imgui = nullptr;
}

namespace {

// Records the name of every watched event, whether triggered at once or queued for the end of
// the frame.
class PostedEvents {
public:
    template <class E>
    void watch(entt::dispatcher& d, const char* name)
    {
        // Each watcher lives on the heap because the sink keeps its address; the vector may then
        // grow without moving it. The connection isn't undone, so this object must last until the
        // final dispatch.
        auto watcher = std::make_unique<Watcher<E>>(names, name);
        d.sink<E>().template connect<&Watcher<E>::on>(*watcher);
        watchers_.push_back(std::move(watcher));
    }
    // Holds the names in order of arrival, with repeats kept, so an event sent twice shows up as
    // two entries. The watchers write here through a reference, so the object must stay where it
    // was built.
    std::vector<std::string> names;

private:
    // A common base with a virtual destructor lets one vector own watchers of different event
    // types and destroy them correctly.
    struct AnyWatcher {
        virtual ~AnyWatcher() = default;
    };
    // One class for each event type, because a sink needs a handler that takes exactly that type.
    template <class E>
    struct Watcher final : AnyWatcher {
        Watcher(std::vector<std::string>& out, const char* name) : out(out), name(name) {}
        void on(E&) { out.push_back(name); }
        std::vector<std::string>& out;
        // Only the pointer is kept, so the name has to outlive the watcher; the callers pass
        // string literals.
        const char* name;
    };
    std::vector<std::unique_ptr<AnyWatcher>> watchers_;
};

class SavingHost final : public viewporttest::FakeHost {
public:
    // Saving is a call on the host and not an event, so it needs its own counter beside the list
    // of posted names.
    void saveCurrentDocument() override { ++saves; }
    int saves = 0;
};

}  // namespace

// Every shortcut the menus show, typed (pressed and released) through the key actions in the
// program's order, posts what its menu item posts, once, and nothing else of the menus. The
// shortcut column is the menu's own text, read as Qt reads a key sequence.
TEST(MenuShortcuts, EveryShortcutAMenuShowsDoesWhatItsItemDoes)
{
    struct Row {
        const char* item;
        const char* shortcut;
        const char* posts;   // "save": the host's File › Save File
    };
    const Row rows[] = {
        {"File › New File", "Ctrl+N", "NewFile"},
        {"File › Open File…", "Ctrl+O", "ShowOpenStructureDialog"},
        {"File › Save File", "Ctrl+S", "save"},
        {"File › Exit", "Alt+F4", "ShowExitDialog"},
        {"Structures › New Structure", "Ctrl+Shift+N", "NewStructure"},
        {"Edit › Undo", "Ctrl+Z", "Undo"},
        {"Edit › Redo", "Ctrl+Shift+Z", "Redo"},
        {"Edit › Cut", "Ctrl+X", "CutSelection"},
        {"Edit › Copy", "Ctrl+C", "CopySelection"},
        {"Edit › Paste", "Ctrl+V", "Paste"},
        {"Edit › Paste (Special)…", "Ctrl+Shift+V", "ShowPasteObjectsDialog"},
        {"Edit › Delete", "Del", "DeleteSelection"},
        {"Edit › Copy Image to Clipboard", "Ctrl+Shift+C", "CopyImageToClipboard"},
        {"Build › Add Bond", "Ctrl+B", "AddBond"},
        {"Build › Grow Structure", "Ctrl+G", "GrowStructure"},
        {"Build › Reduce Structure", "Ctrl+R", "ReduceStructure"},
        // The menu sets the other projection, the key toggles it: the same switch.
        {"Display › Perspective", "F3", "ToggleProjection"},
        {"Display › Show Hydrogen Atoms", "F2", "ToggleHydrogenAtoms"},
        {"Display › Show Labels", "Shift+F2", "ToggleLabels"},
        {"Selection › Select Molecule(s)", "Ctrl+M", "SelectMolecules"},
        {"Selection › Select All", "Ctrl+A", "SelectAll"},
        {"Selection › Deselect All", "Ctrl+D", "DeselectAll"},
        {"Selection › Invert Selection", "Ctrl+I", "InvertSelection"},
        {"Selection › Grow Selection", "Ctrl+Shift+G", "GrowSelection"},
        {"Selection › Reduce Selection", "Ctrl+Shift+R", "ReduceSelection"},
        {"Window › Maximize", "Shift+F11", "ToggleMaximized"},
        {"Window › Fullscreen", "F11", "ToggleFullScreen"},
        {"Help › Open Manual…", "F1", "OpenManual"},
    };
    // Every row gets its own host, key actions and watchers, so a changed selection, clipboard or
    // remembered press can't influence the next row.
    for (const Row& row : rows) {
        SavingHost host;
        host.clipboard = "C 0 0 0";   // Paste needs text to paste
        // Cut and Copy need a selection.
        const entt::entity atom = host.structure->atomManager.createAtom(6, {0, 0, 0}, "C1", AtomKind::SceneAtom).entity;
        host.structure->selection.setSelected(atom, true);
        sortPoolsIfRequested(*host.structure);
        EditKeyAction edit{&host};
        ShortcutAction shortcuts{&host};
        PostedEvents posted;
        entt::dispatcher& d = host.d;
        posted.watch<NewFileEvent>(d, "NewFile");
        posted.watch<NewStructureEvent>(d, "NewStructure");
        posted.watch<ShowOpenStructureDialogEvent>(d, "ShowOpenStructureDialog");
        posted.watch<ShowExitDialogEvent>(d, "ShowExitDialog");
        posted.watch<UndoEvent>(d, "Undo");
        posted.watch<RedoEvent>(d, "Redo");
        posted.watch<CutSelectionEvent>(d, "CutSelection");
        posted.watch<CopySelectionEvent>(d, "CopySelection");
        posted.watch<PasteEvent>(d, "Paste");
        posted.watch<ShowPasteObjectsDialogEvent>(d, "ShowPasteObjectsDialog");
        posted.watch<DeleteSelectionEvent>(d, "DeleteSelection");
        posted.watch<CopyImageToClipboardEvent>(d, "CopyImageToClipboard");
        posted.watch<AddBondEvent>(d, "AddBond");
        posted.watch<GrowStructureEvent>(d, "GrowStructure");
        posted.watch<ReduceStructureEvent>(d, "ReduceStructure");
        posted.watch<ToggleProjectionEvent>(d, "ToggleProjection");
        // Shares its name with the toggle event, so the Perspective row accepts either event but
        // fails if both are sent.
        posted.watch<SetProjectionEvent>(d, "ToggleProjection");
        posted.watch<ToggleHydrogenAtomsEvent>(d, "ToggleHydrogenAtoms");
        posted.watch<ToggleLabelsEvent>(d, "ToggleLabels");
        posted.watch<SelectMoleculesEvent>(d, "SelectMolecules");
        posted.watch<SelectAllEvent>(d, "SelectAll");
        posted.watch<DeselectAllEvent>(d, "DeselectAll");
        posted.watch<InvertSelectionEvent>(d, "InvertSelection");
        posted.watch<GrowSelectionEvent>(d, "GrowSelection");
        posted.watch<ReduceSelectionEvent>(d, "ReduceSelection");
        posted.watch<ToggleMaximizedEvent>(d, "ToggleMaximized");
        posted.watch<ToggleFullScreenEvent>(d, "ToggleFullScreen");
        posted.watch<OpenManualEvent>(d, "OpenManual");

        // Reads the first key of the sequence: \"Ctrl+Shift+N\" becomes the key N with Control and
        // Shift, and \"Del\" becomes Key_Delete.
        const QKeyCombination combination = QKeySequence(QString::fromUtf8(row.shortcut))[0];
        // A text that Qt can't read would give an unknown key, and the row would then test
        // nothing, so the test stops with the text in its message.
        ASSERT_NE(combination.key(), Qt::Key_unknown) << row.shortcut;
        // Both halves of the keystroke are sent with the same modifiers. An action that answered
        // to press and release alike would post twice and fail the comparison with a single name.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, combination.key(), combination.keyboardModifiers());
            // The shortcuts see a key only if the edit keys refused it. Offering it to both would
            // let one keystroke act twice.
            if (!edit.handleEvent(&event))
                (void)shortcuts.handleEvent(&event);
        }
        host.endFrame();
        if (std::string(row.posts) == "save") {
            EXPECT_EQ(host.saves, 1) << row.item;
            // GoogleTest builds the message only when the check fails, that is, when names has an
            // entry, so front() is not reached on an empty list.
            EXPECT_TRUE(posted.names.empty()) << row.item << " also posted " << posted.names.front();
        } else {
            EXPECT_EQ(host.saves, 0) << row.item;
            // Compares the complete list, so a missing event, a second one and an extra one from
            // another menu item all fail.
            EXPECT_EQ(posted.names, std::vector<std::string>{row.posts}) << row.item << " (" << row.shortcut << ")";
        }
    }
}

// Keys in the order a person or a script lets them go, each with the modifiers held at its own
// moment, through the two key actions in the program's order: a shortcut acts on its key's press
// (Ctrl let go before S still saves; a quick Ctrl+Z undoes and never chooses the Zoom tool by its
// release), and a GUI text field keeps its own editing keys while Ctrl+S still saves.
TEST(KeyPresses, ShortcutsActOnThePressAndTextFieldsKeepTheirEditingKeys)
{
    // Each event carries its own modifiers, so a case can let Ctrl go before the letter: S is then
    // pressed with Ctrl and released without it.
    struct Key {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, none = Qt::NoModifier;
    struct Case {
        const char* what;
        // Does two things in the loop below: it tells the host that a text field is being edited,
        // and it keeps refused keys away from the shortcuts.
        bool textField;
        std::vector<Key> keys;
        int saves;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"Ctrl let go 20 ms before S", false,
         {{QEvent::KeyPress, Qt::Key_Control, ctrl}, {QEvent::KeyPress, Qt::Key_S, ctrl},
          {QEvent::KeyRelease, Qt::Key_Control, none}, {QEvent::KeyRelease, Qt::Key_S, none}},
         1, {}},
        {"a quick Ctrl+Z", false,
         {{QEvent::KeyPress, Qt::Key_Control, ctrl}, {QEvent::KeyPress, Qt::Key_Z, ctrl},
          {QEvent::KeyRelease, Qt::Key_Control, none}, {QEvent::KeyRelease, Qt::Key_Z, none}},
         0, {"Undo"}},
        {"Ctrl+A, Ctrl+Z and Delete in a text field", true,
         {{QEvent::KeyPress, Qt::Key_A, ctrl}, {QEvent::KeyRelease, Qt::Key_A, ctrl},
          {QEvent::KeyPress, Qt::Key_Z, ctrl}, {QEvent::KeyRelease, Qt::Key_Z, ctrl},
          {QEvent::KeyPress, Qt::Key_Delete, none}, {QEvent::KeyRelease, Qt::Key_Delete, none}},
         0, {}},
        {"Ctrl+S in a text field", true, {{QEvent::KeyPress, Qt::Key_S, ctrl}, {QEvent::KeyRelease, Qt::Key_S, ctrl}}, 1, {}},
    };
    for (const Case& c : cases) {
        SavingHost host;
        host.textInput = c.textField;
        EditKeyAction edit{&host};
        ShortcutAction shortcuts{&host};
        MouseButtonBinding& tools = host.tools;
        // Rotate is the tool of no key used in the cases. It must still be chosen at the end,
        // which would fail if the release of Z, arriving without Ctrl, were taken for the plain Z
        // that chooses the zoom tool.
        setMouseTool(tools, static_cast<std::uint32_t>(MouseToolId::RotateCamera));
        PostedEvents posted;
        posted.watch<UndoEvent>(host.d, "Undo");
        posted.watch<SelectAllEvent>(host.d, "SelectAll");
        posted.watch<DeleteSelectionEvent>(host.d, "DeleteSelection");
        // No case expects this name, nor SelectAll or DeleteSelection. They are watched so that a
        // key taken for the wrong action appears in the list and fails the comparison.
        posted.watch<CameraPanDownEvent>(host.d, "PanDown");
        for (const Key& k : c.keys) {
            QKeyEvent event(k.type, k.key, k.modifiers);
            // In a text field a key the edit keys refuse ends here, as it would in the GUI. Ctrl+S
            // must therefore be handled by the edit keys themselves to be saved in the last case.
            if (!edit.handleEvent(&event) && !c.textField)   // the GUI takes a text field's keys
                (void)shortcuts.handleEvent(&event);
        }
        host.endFrame();
        // A save leaves no posted name, so the counter and the list are checked separately: the
        // first case wants 1 and an empty list, the quick Ctrl+Z wants 0 and one \"Undo\".
        EXPECT_EQ(host.saves, c.saves) << c.what;
        EXPECT_EQ(posted.names, c.posted) << c.what;
        EXPECT_EQ(tools.currentTool, static_cast<std::uint32_t>(MouseToolId::RotateCamera)) << c.what;
    }
}
