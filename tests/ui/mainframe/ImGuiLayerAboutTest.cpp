// The About window: its fixed size from the line count, one window however often it is asked
// for, and its keys.
#include "ui/mainframe/ImGuiLayerAbout.h"

#include "actions/StandInActionServices.h"
#include "dialogs/DialogFixture.h"
#include "ui/core/ImGuiLayerKind.h"
#include "ui/mainframe/MainWindowServices.h"

using namespace Tolmerand::UI;
using dialog_test::DialogFrame;

TEST(ImGuiLayerAbout, TheSizeFollowsTheLineCountFontAndScale)
{
    struct Case {
        std::size_t upper, lower;
        float font, spacing, padding, scale;
        float width, height;
    };
    const Case cases[] = {
        {10, 5, 16, 4, 8, 1, 600, 498},   // 24 lines of 20, 16 of padding, 5 − 3
        {0, 0, 16, 4, 8, 1, 600, 198},
        {10, 5, 16, 4, 8, 2, 1200, 503},
    };
    for (const Case& c : cases) {
        const AboutSize size = aboutWindowSize(c.upper, c.lower, c.font, c.spacing, c.padding, c.scale);
        EXPECT_FLOAT_EQ(size.width, c.width);
        EXPECT_FLOAT_EQ(size.height, c.height);
    }
}

TEST(ImGuiLayerAbout, TwoRequestsMakeOneWindowOfTheFixedSize)
{
    DialogFrame f;
    StandInActionServices below;
    MainWindowServices services(f.context, below);
    ImGuiStyle& style = ImGui::GetStyle();
    style.ItemSpacing.y = 4.0f;
    style.WindowPadding.y = 8.0f;
    ImGui::GetIO().FontGlobalScale = 16.0f / ImGui::GetIO().Fonts->Fonts[0]->FontSize;
    for (int i = 0; i < 2; ++i) {
        WindowRequest request;
        request.kind = WindowKind::About;
        services.addWindow(std::move(request));
        f.frame();
    }
    EXPECT_EQ(f.layers.size(), 1u);
    auto* about = static_cast<ImGuiLayerAbout*>(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::About)));
    ASSERT_NE(about, nullptr);
    // The credits name what the program links: its label fonts come from its own layer over
    // FreeType, not from msdfgen.
    std::string credits;
    for (const std::string& line : about->upperLines)
        credits += line + "\n";
    EXPECT_EQ(credits.find("msdfgen"), std::string::npos) << credits;
    EXPECT_NE(credits.find("FreeType"), std::string::npos) << credits;
    about->upperLines.assign(10, "upper");
    about->lowerLines.assign(5, "lower");
    f.frame();
    f.frame();
    const ImGuiWindow* window = ImGui::FindWindowByName("About Quorvin###About");
    ASSERT_NE(window, nullptr);
    EXPECT_FLOAT_EQ(window->Size.x, 600.0f);
    EXPECT_FLOAT_EQ(window->Size.y, 498.0f);
    EXPECT_FALSE(about->closeRequested);

    // Escape closes it, even without the focus; the next request makes a new one.
    f.gui.tap(f.layers, mainframe_test::Gui::kEscapeIndex);
    f.frame();
    EXPECT_EQ(f.layers.firstOfKind(kindNumber(ImGuiLayerKind::About)), nullptr);
    EXPECT_NE(openAboutWindow(f.context), nullptr);
}
