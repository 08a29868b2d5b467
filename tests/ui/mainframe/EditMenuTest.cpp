// The Edit menu's rules: when Undo and Redo are offered for a history, when the clipboard
// text counts as a view to paste, and the 3D model items clicked in the drawn menu.
#include "ui/mainframe/EditMenu.h"

#include <QString>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <optional>
#include <utility>
#include <vector>

#include "dialogs/DialogFixture.h"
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
        std::int64_t current;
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
        // A position at (or past) the end of the history is out of range.
        {"position at the step count", {K::WholeStructure, K::Cameras}, 2, false, false, false},
        {"empty history", {}, 0, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(undoAvailable(c.steps, c.current, c.busy), c.undo) << c.name;
        EXPECT_EQ(redoAvailable(c.steps.size(), c.current, c.busy), c.redo) << c.name;
    }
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
