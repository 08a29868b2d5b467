// Themes: loading, the choice of the current theme and the copy into the GUI style.
#include "settings/ThemeList.h"

#include "SettingsTestEnv.h"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace settings_test;

namespace {

const char* kTwoThemes = R"(
[Quorvin.Themes.Alpha]
Name = "Shared"
Revision = 3
Dark = 1
[Quorvin.Themes.Alpha.Colors]
WindowBg = "#102030"
Border = "#FF0000"
NoSuchColour = "#FFFFFF"
TabSelected = "#00FF00"
[Quorvin.Themes.DefaultDark]
Name = "Dark"
Revision = 3.0
[Quorvin.Themes.DefaultDark.Colors]
Text = "#FFFFFF"
SidebarBackground = "#101010"
[Quorvin.Themes.Shared]
Name = "Other"
[Quorvin.Themes.Shared.Colors]
Text = "#000000"
[Quorvin.Themes.Broken]
[Quorvin.Themes.Broken.Colors]
Text = "red"
[Quorvin.Themes.Empty]
Name = "Empty"
)";

ThemeList loaded(LogCapture* log = nullptr)
{
    (void)log;
    ThemeList list;
    EXPECT_TRUE(loadThemesFromBytes(list, kTwoThemes, "Themes.toml"));
    return list;
}

} // namespace

TEST(ThemeList, LoadsValidThemesAndDropsBrokenOnes)
{
    LogCapture log;
    const ThemeList list = loaded();
    ASSERT_EQ(list.themes.size(), 3u);
    EXPECT_EQ(list.themes[0].key, "Alpha");
    EXPECT_EQ(list.themes[0].revision, 1.0f) << "an integer revision is not taken";
    EXPECT_FALSE(list.themes[0].dark) << "an integer is no boolean";
    EXPECT_EQ(list.themes[0].colors.size(), 3u);
    EXPECT_EQ(list.themes[1].revision, 3.0f);
    EXPECT_EQ(list.themes[1].author, "Unknown Author");
    EXPECT_TRUE(log.contains("Cannot parse color string 'red' in UI theme 'Broken'."));
    EXPECT_TRUE(log.contains("UI theme 'Empty' is empty."));
}

TEST(ThemeList, FindPrefersKeysThenNamesThenDefaultDark)
{
    ThemeList list = loaded();
    EXPECT_EQ(list.find("").currentTheme()->key, "DefaultDark");
    EXPECT_EQ(list.find("nothing").currentTheme()->key, "DefaultDark");
    EXPECT_EQ(list.find("Shared").currentTheme()->key, "Shared") << "a key beats another theme's name";
    EXPECT_EQ(list.find("Dark").currentTheme()->key, "DefaultDark");
    list.themes.erase(list.themes.begin() + 1);
    EXPECT_EQ(list.find("").current, 0u);
}

TEST(ThemeList, ColourLookupAnswersBlackForMissingColours)
{
    ThemeList list = loaded();
    list.find("Alpha");
    EXPECT_EQ(list.color(kSidebarBackground), (ColorRgba{0, 0, 0, 1}));
    list.find("DefaultDark");
    EXPECT_EQ(list.color(kSidebarBackground), (ColorRgba{16 / 256.0f, 16 / 256.0f, 16 / 256.0f, 1}));
    ThemeList none;
    EXPECT_EQ(none.color(0), (ColorRgba{0, 0, 0, 1}));
}

TEST(ThemeList, ApplyCopiesStyleColoursByNameAndKeepsMissingOnes)
{
    ImGuiContext* context = ImGui::CreateContext();
    ThemeList list = loaded();
    list.find("Alpha").applyCurrent();
    ImGuiStyle& style = ImGui::GetStyle();
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_WindowBg].x, 16 / 256.0f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_TabActive].y, 255 / 256.0f) << "TabSelected is 1.86's TabActive";
    list.find("DefaultDark").applyCurrent();
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Border].x, 255 / 256.0f) << "the earlier theme's border stays";
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Text].x, 255 / 256.0f);
    ImGui::DestroyContext(context);
}

TEST(ThemeList, FileProblemsAreWarnings)
{
    LogCapture log;
    ThemeList list;
    EXPECT_FALSE(loadThemesFromBytes(list, "[Quorvin", "bad.toml"));
    EXPECT_TRUE(log.contains("TOML-based UI theme file 'bad.toml' could not be parsed."));
    EXPECT_FALSE(loadThemesFromBytes(list, "[Other]\n", "none.toml"));
    EXPECT_TRUE(log.contains("No UI theme in file 'none.toml' found."));
    EXPECT_FALSE(loadThemesFromBytes(list, "[Quorvin.Themes]\n", "empty.toml"));
    EXPECT_TRUE(log.contains("No UI theme(s) found in the file 'empty.toml'."));
}

TEST(ThemeList, ShippedThemesLoadWithDefaultDark)
{
    ThemeList list;
    LogCapture log;
    ASSERT_TRUE(loadThemesFromBytes(list, readFile(std::string(QUORVIN_SOURCE_DIR) + "/data/config/Themes.toml"), "Themes.toml"));
    EXPECT_TRUE(log.of('W').empty());
    list.find("");
    ASSERT_NE(list.currentTheme(), nullptr);
    EXPECT_EQ(list.currentTheme()->key, "DefaultDark");
    EXPECT_TRUE(list.currentTheme()->dark);
    EXPECT_GE(list.currentTheme()->colors.size(), 50u);
}
