// Themes: loading, the choice of the current theme and its hand-over to the GUI style.
#include "settings/ThemeList.h"

#include "SettingsTestEnv.h"

#include <gtest/gtest.h>

using namespace settings_test;

namespace {

// Checks that themes are read from TOML, that find() makes one of them current, and that color()
// and applyCurrent() then work on that choice. loaded() parses the text below, which mixes usable
// themes with broken entries, into a fresh ThemeList. Because find() changes the list itself, each
// lookup depends on the last find() before it. The style applier is shared by the process rather
// than held by a list.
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

// The argument is not used; to see the messages of the load, a test creates its LogCapture before
// the call.
ThemeList loaded(LogCapture* log = nullptr)
{
    (void)log;
    ThemeList list;
    // Loading succeeds although "Broken" and "Empty" are dropped: one bad theme does not fail the
    // whole text.
    EXPECT_TRUE(loadThemesFromBytes(list, kTwoThemes, "Themes.toml"));
    return list;
}

} // namespace

TEST(ThemeList, LoadsValidThemesAndDropsBrokenOnes)
{
    LogCapture log;
    const ThemeList list = loaded();
    // Five themes are written and two are dropped, which leaves Alpha, DefaultDark and Shared at
    // indices 0 to 2.
    ASSERT_EQ(list.themes.size(), 3u);
    EXPECT_EQ(list.themes[0].key, "Alpha");
    EXPECT_EQ(list.themes[0].revision, 1.0f) << "an integer revision is not taken";
    EXPECT_FALSE(list.themes[0].dark) << "an integer is no boolean";
    // Alpha lists four colours; "NoSuchColour" is not a known name and is left out.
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
    // "Shared" is both the Name of Alpha, which comes first, and the key of the third theme.
    EXPECT_EQ(list.find("Shared").currentTheme()->key, "Shared") << "a key beats another theme's name";
    EXPECT_EQ(list.find("Dark").currentTheme()->key, "DefaultDark");
    // Index 1 is DefaultDark. With it gone, the fallback is the first theme of the list.
    list.themes.erase(list.themes.begin() + 1);
    EXPECT_EQ(list.find("").current, 0u);
}

TEST(ThemeList, ColourLookupAnswersBlackForMissingColours)
{
    ThemeList list = loaded();
    list.find("Alpha");
    EXPECT_EQ(list.color(kSidebarBackground), (ColorRgba{0, 0, 0, 1}));
    list.find("DefaultDark");
    // Channels are divided by 256, not 255: "#101010" gives 16 / 256 = 0.0625.
    EXPECT_EQ(list.color(kSidebarBackground), (ColorRgba{16 / 256.0f, 16 / 256.0f, 16 / 256.0f, 1}));
    ThemeList none;
    EXPECT_EQ(none.color(0), (ColorRgba{0, 0, 0, 1}));
}

namespace {

// Points into the list of the running test, so it may be compared but not used after that list is
// gone.
const Theme* gApplied = nullptr;
int gApplications = 0;

void recordApplication(const Theme& theme)
{
    gApplied = &theme;
    ++gApplications;
}

} // namespace

TEST(ThemeList, ApplyHandsTheCurrentThemeToTheInstalledApplier)
{
    ThemeList list = loaded();
    gApplications = 0;
    setThemeStyleApplier(nullptr);
    list.find("Alpha").applyCurrent();
    EXPECT_EQ(gApplications, 0) << "without an applier nothing happens";
    setThemeStyleApplier(&recordApplication);
    list.find("Alpha").applyCurrent();
    EXPECT_EQ(gApplications, 1);
    // Compares addresses: the applier receives the list's own theme, not a copy.
    EXPECT_EQ(gApplied, list.currentTheme());
    ThemeList none;
    none.applyCurrent();
    EXPECT_EQ(gApplications, 1) << "without a current theme nothing happens";
    // The applier outlives this test, so it is taken out before other tests apply a theme.
    setThemeStyleApplier(nullptr);
}

TEST(ThemeList, FileProblemsAreWarnings)
{
    LogCapture log;
    ThemeList list;
    // The three texts fail at different depths: bad syntax, no themes table, and a themes table
    // without entries. Each has its own message.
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
    // A single warning, such as one for a misspelt colour, fails the test for the shipped file.
    EXPECT_TRUE(log.of('W').empty());
    list.find("");
    ASSERT_NE(list.currentTheme(), nullptr);
    EXPECT_EQ(list.currentTheme()->key, "DefaultDark");
    EXPECT_TRUE(list.currentTheme()->dark);
    EXPECT_GE(list.currentTheme()->colors.size(), 50u);
}
