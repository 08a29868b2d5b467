// The Edit menu's rules: when Undo and Redo are offered for a history, when the clipboard
// text counts as a view to paste, and the 3D model items clicked in the drawn menu.
#include "ui/mainframe/EditMenu.h"

#include <QString>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/DialogFixture.h"
#include "actions/events/UndoEvents.h"
#include "ui/mainframe/Icons.h"

using namespace Tolmerand::UI;

namespace {

// The Edit menu in a main menu bar of its own, as the bar draws it.
void drawMenuBar(MainFrameContext& context, ImVec2* menuCentre = nullptr)
{
    ImGui::NewFrame();
    if (ImGui::BeginMainMenuBar()) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12, ImGui::GetStyle().ItemSpacing.y));
        const bool open = ImGui::BeginMenu("Edit");
        if (menuCentre != nullptr && !open)
            *menuCentre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) * 0.5f,
                                 (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) * 0.5f);
        if (open)
            drawEditMenu(context);
        else
            ImGui::PopStyleVar();
        ImGui::EndMainMenuBar();
    }
    ImGui::Render();
}

// Moves the mouse to the point, then presses and releases the left button, a frame each.
void clickAt(MainFrameContext& context, ImVec2 point)
{
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = point;
    drawMenuBar(context);
    io.MouseDown[0] = true;
    drawMenuBar(context);
    io.MouseDown[0] = false;
    drawMenuBar(context);
}

// Opens the menu and clicks the item with that label: the mouse walks down the open menu until
// the item is hovered. False when the item was not found.
bool clickEditMenuItem(MainFrameContext& context, const std::string& label)
{
    ImVec2 menu;
    ImGui::GetIO().MousePos = ImVec2(-100, -100);
    drawMenuBar(context, &menu);
    clickAt(context, menu);
    drawMenuBar(context);
    ImGuiWindow* popup = ImGui::FindWindowByName("##Menu_00");
    if (popup == nullptr || !popup->Active)
        return false;
    const ImGuiID id = ImHashStr(label.c_str(), 0, popup->ID);
    for (float y = popup->Pos.y + 1; y < popup->Pos.y + popup->Size.y; y += 3) {
        ImGui::GetIO().MousePos = ImVec2(popup->Pos.x + popup->Size.x * 0.5f, y);
        drawMenuBar(context);
        if (ImGui::GetCurrentContext()->HoveredId == id) {
            clickAt(context, ImGui::GetIO().MousePos);
            return true;
        }
    }
    return false;
}

} // namespace

TEST(EditMenu, UndoNeedsAWholeSnapshotBeforeTheCurrentStep)
{
    using K = SnapshotKind;
    struct Case {
        const char* name;
        std::vector<K> steps;
        std::int32_t current;
        bool busy;
        bool undo;
        bool redo;
    };
    const Case cases[] = {
        {"whole then partial steps", {K::WholeStructure, K::Cameras, K::Selection}, 2, false, true, false},
        {"only partial steps before", {K::Cameras, K::Selection, K::Cameras}, 2, false, false, false},
        {"one step", {K::WholeStructure}, 0, false, false, false},
        {"at the first of several", {K::WholeStructure, K::Cameras}, 0, false, false, true},
        {"in the middle", {K::WholeStructure, K::Cameras, K::Cameras}, 1, false, true, true},
        {"busy", {K::WholeStructure, K::Cameras, K::Cameras}, 1, true, false, false},
        // Undo replays from the last step when the position stands at the step count.
        {"position at the step count", {K::WholeStructure, K::Cameras}, 2, false, true, false},
        {"position past the step count", {K::WholeStructure, K::Cameras}, 3, false, false, false},
        {"empty history", {}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        UndoHistory history(nullptr);
        for (const K kind : c.steps)
            history.steps.emplace_back().kind = kind;
        history.current = c.current;
        history.busyCounter = c.busy ? 1 : 0;
        const UndoRedo offered = undoRedoAvailable(history);
        EXPECT_EQ(offered.undo, c.undo) << c.name;
        EXPECT_EQ(offered.redo, c.redo) << c.name;
    }
}

TEST(EditMenu, AHistoryBusyRightNowOffersNeither)
{
    UndoHistory history(nullptr);
    for (const SnapshotKind kind : {SnapshotKind::WholeStructure, SnapshotKind::Cameras, SnapshotKind::Cameras})
        history.steps.emplace_back().kind = kind;
    history.current = 1;
    std::lock_guard recording(history.busyMutex);
    const UndoRedo offered = undoRedoAvailable(history);
    EXPECT_FALSE(offered.undo);
    EXPECT_FALSE(offered.redo);
}

// The drawn menu asks the active structure's own history: Undo is offered, and posts UndoEvent,
// once a whole step lies before the current one; Redo once a step lies after it.
TEST(EditMenu, UndoAndRedoItemsFollowTheActiveHistory)
{
    const std::string undo = "\xef\x84\x92 Undo";   // U+F112, the item's glyph
    const std::string redo = "\xef\x81\xa4 Redo";   // U+F064
    // Clicks the item in a fresh frame whose history holds `steps` whole steps and stands at
    // `current`; answers how many events of the tag's type the click posted.
    const auto posted = [](auto tag, const std::string& label, int steps, std::int32_t current) {
        using E = decltype(tag);
        dialog_test::DialogFrame f;
        f.addStructure();
        dialog_test::Payloads<E> events;
        events.bind(f.dispatcher);
        UndoHistory& history = *f.structure->undoHistory;
        for (int i = 0; i < steps; ++i)
            history.recordUndoStep(SnapshotKind::WholeStructure, i > 0, i == 0);
        history.current = current;
        (void)clickEditMenuItem(f.context, label);   // a disabled item takes the click silently
        f.deliver();
        for (const E& event : events.received)
            EXPECT_EQ(event.structure.lock(), f.structure);
        return events.received.size();
    };
    EXPECT_EQ(posted(UndoEvent{}, undo, 0, 0), 0u);   // nothing recorded yet
    EXPECT_EQ(posted(UndoEvent{}, undo, 2, 1), 1u);
    EXPECT_EQ(posted(RedoEvent{}, redo, 2, 1), 0u);   // at the last step
    EXPECT_EQ(posted(RedoEvent{}, redo, 2, 0), 1u);   // as after an undo
}

TEST(EditMenu, AViewOnTheClipboardIsShortJson)
{
    const QString array = QStringLiteral("[1,2,3,45]");
    ASSERT_EQ(array.size(), 10);
    EXPECT_TRUE(clipboardHoldsView(array));
    EXPECT_TRUE(clipboardHoldsView(QString(array).leftJustified(1023, ' ')));
    EXPECT_FALSE(clipboardHoldsView(QString(array).leftJustified(1024, ' ')));
    EXPECT_FALSE(clipboardHoldsView(QString()));
    EXPECT_FALSE(clipboardHoldsView(QStringLiteral("{\"viewData\": ")));
    EXPECT_FALSE(clipboardHoldsView(QStringLiteral("plain text")));
}

TEST(EditMenu, ModelItemsNeedAStructureAndCopyItsModel)
{
    dialog_test::DialogFrame f;
    std::vector<std::pair<std::weak_ptr<Structure>, Model3dDestination>> calls;
    EXPECT_FALSE(model3dExportAvailable(f.context, f.documents.activeStructure()));
    f.addStructure();
    EXPECT_FALSE(model3dExportAvailable(f.context, f.documents.activeStructure()));   // no writer
    f.context.export3dModel = [&calls](const std::weak_ptr<Structure>& s, Model3dDestination d) {
        calls.emplace_back(s, d);
    };
    EXPECT_TRUE(model3dExportAvailable(f.context, f.documents.activeStructure()));

    const std::pair<const char*, Model3dDestination> items[] = {
        {"Copy 3D Model to Clipboard (GLB)", Model3dDestination::ClipboardGlb},
        {"Copy 3D Model to Clipboard (USD)", Model3dDestination::ClipboardUsda},
    };
    for (const auto& [label, destination] : items) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(clickEditMenuItem(f.context, fmt::format("{:s} {:s}", Icon::kCubes, label)));
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().first.lock(), f.structure);
        EXPECT_EQ(calls.back().second, destination);
    }
    EXPECT_EQ(calls.size(), 2u);
}
