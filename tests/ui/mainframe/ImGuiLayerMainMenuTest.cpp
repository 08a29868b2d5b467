// The main menu bar's menus as the bar calls them: each pops the spacing the bar pushed and
// ends its menu, without a structure and with one, in a headless frame.
#include "ui/mainframe/ImGuiLayerMainMenu.h"

#include "dialogs/DialogFixture.h"
#include "ui/mainframe/BuildMenu.h"
#include "ui/mainframe/DisplayMenu.h"
#include "ui/mainframe/EditMenu.h"
#include "ui/mainframe/FileMenu.h"
#include "ui/mainframe/HelpMenu.h"
#include "ui/mainframe/PropertiesMenu.h"
#include "ui/mainframe/SelectionMenu.h"
#include "ui/mainframe/WindowMenu.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// One frame with the menu's items inside an open popup, entered as the bar enters a menu.
void drawOpenMenu(DialogFrame& f, void (*menu)(MainFrameContext&))
{
    ImGui::NewFrame();
    ImGui::Begin("Host");
    ImGui::OpenPopup("menu");
    if (ImGui::BeginPopup("menu")) {
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12, ImGui::GetStyle().ItemSpacing.y));
        menu(f.context);   // pops the spacing and ends the popup
    }
    ImGui::End();
    ImGui::Render();
}

} // namespace

TEST(ImGuiLayerMainMenu, EveryMenuKeepsTheBarsStackBalanced)
{
    using Menu = void (*)(MainFrameContext&);
    const std::pair<const char*, Menu> menus[] = {
        {"File", drawFileMenu},         {"Edit", drawEditMenu},           {"Structures", drawStructuresMenu},
        {"Display", drawDisplayMenu},   {"Build", drawBuildMenu},         {"Selection", drawSelectionMenu},
        {"Properties", drawPropertiesMenu}, {"Options", drawOptionsMenu}, {"Window", drawWindowMenu},
        {"Help", drawHelpMenu},
    };
    for (const bool withStructure : {false, true}) {
        DialogFrame f;
        if (withStructure) {
            f.addStructure();
            f.setCell(4, 4, 4);
            f.select(f.addAtoms(3));
        }
        for (const auto& [title, menu] : menus) {
            const ImGuiStyle before = ImGui::GetStyle();
            for (int frame = 0; frame < 2; ++frame)
                drawOpenMenu(f, menu);
            EXPECT_EQ(GImGui->StyleVarStack.Size, 0) << title;
            EXPECT_EQ(GImGui->ColorStack.Size, 0) << title;
            EXPECT_EQ(GImGui->CurrentWindowStack.Size, 0) << title;
            EXPECT_FLOAT_EQ(ImGui::GetStyle().ItemSpacing.x, before.ItemSpacing.x) << title;
        }
    }
}
