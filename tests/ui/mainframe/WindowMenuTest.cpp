// The Window menu: show-or-open brings a listed window forward and makes nothing, and builds one
// only when none is listed; the UI scale items' labels and marks; the theme items' identifiers.
#include "ui/mainframe/WindowMenu.h"

#include "dialogs/DialogFixture.h"
#include "settings/ThemeList.h"
#include "ui/core/ImGuiLayerKind.h"
#include "imgui_ext/DockLayout.h"
#include "ui/mainframe/ImGuiLayerPreviews.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

namespace {

// A window of the Inspector's kind: the menu knows windows only by kind and constructor.
struct InspectorStandIn final : ImGuiLayer {
    explicit InspectorStandIn(ImGuiLayerStack* owner) : ImGuiLayer(owner, kindNumber(ImGuiLayerKind::Inspector)) {}
    void draw() override {}
};

} // namespace

TEST(WindowMenu, ShowOrOpenFocusesAListedWindowAndMakesNothing)
{
    DialogFrame f;
    dockLayout().clear();
    int made = 0;
    f.context.makeInspectorWindow = [&made](ImGuiLayerStack& layers) -> std::unique_ptr<ImGuiLayer> {
        ++made;
        return std::make_unique<InspectorStandIn>(&layers);
    };
    ImGuiLayer* first = showOrOpenWindow(f.context, WindowItem::Inspector);
    ASSERT_NE(first, nullptr);
    f.frame();
    EXPECT_EQ(showOrOpenWindow(f.context, WindowItem::Inspector), first);
    f.frame();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(f.layers.size(), 1u);

    // Once closed, the item opens a new one.
    first->closeRequested = true;
    f.frame();
    ImGuiLayer* second = showOrOpenWindow(f.context, WindowItem::Inspector);
    f.frame();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(f.layers.size(), 1u);
    EXPECT_EQ(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::Inspector)), second);

    // Without a constructor nothing is made.
    EXPECT_EQ(showOrOpenWindow(f.context, WindowItem::Navigator), nullptr);
    EXPECT_EQ(f.layers.size(), 1u);
}

TEST(WindowMenu, AListedPreviewsWindowGetsTheFocusByItsName)
{
    DialogFrame f;
    dockLayout().clear();
    ImGuiLayer* previews = showOrOpenWindow(f.context, WindowItem::Previews);
    ASSERT_NE(previews, nullptr);
    f.frame();
    ImGui::SetWindowFocus(nullptr);
    f.frame();
    EXPECT_EQ(showOrOpenWindow(f.context, WindowItem::Previews), previews);
    f.frame();
    ASSERT_NE(GImGui->NavWindow, nullptr);
    EXPECT_STREQ(GImGui->NavWindow->Name, "Previews###Previews");
    EXPECT_EQ(f.layers.size(), 1u);
}

TEST(WindowMenu, ScaleItemsShowTheRatioAndMarkTheUsersScale)
{
    struct Case {
        float user, ratio;
        const char* automatic;
        std::size_t checked;   // index of the one checked item
    };
    const Case cases[] = {
        {0.0f, 1.5f, "Automatic (150%)", 0},
        {0.0f, 1.0f, "Automatic (100%)", 0},
        {1.25f, 1.0f, "Automatic (100%)", 3},
        {2.0f, 1.25f, "Automatic (125%)", 6},
    };
    for (const Case& c : cases) {
        const std::vector<UiScaleItem> items = uiScaleItems(c.user, c.ratio);
        ASSERT_EQ(items.size(), 7u);
        EXPECT_EQ(items[0].label, c.automatic);
        EXPECT_EQ(items[3].label, "125%");
        EXPECT_FLOAT_EQ(items[3].scale, 1.25f);
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i].checked, i == c.checked) << c.user << " " << i;
    }
    EXPECT_FLOAT_EQ(uiScaleItems(0.0f, 1.0f)[0].scale, 0.0f);
}

TEST(WindowMenu, ThemesOfOneNameStayDistinctItems)
{
    ThemeList themes;
    themes.themes.resize(3);
    themes.themes[0].name = "Dark";
    themes.themes[1].name = "Dark";
    themes.themes[2].name = "Light";
    EXPECT_EQ(themeItemLabel(themes, 0), "Dark##theme0");
    EXPECT_EQ(themeItemLabel(themes, 1), "Dark##theme1");
    EXPECT_EQ(themeItemLabel(themes, 2), "Light##theme2");
}
