// The copy of a theme's colours into the GUI style, in a Dear ImGui context without a renderer.
#include "ui/core/ThemeStyle.h"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace Tolmerand::UI;

namespace {

// Alpha sets a border and DefaultDark does not, which lets the test see what applying the second
// theme leaves untouched.
const char* kTwoThemes = R"(
[Quorvin.Themes.Alpha]
[Quorvin.Themes.Alpha.Colors]
WindowBg = "#102030"
Border = "#FF0000"
TabSelected = "#00FF00"
[Quorvin.Themes.DefaultDark]
[Quorvin.Themes.DefaultDark.Colors]
Text = "#FFFFFF"
SidebarBackground = "#101010"
)";

// Uses EXPECT because the fatal ASSERT macros need a function that returns void.
ThemeList loaded()
{
    ThemeList list;
    EXPECT_TRUE(loadThemesFromBytes(list, kTwoThemes, "Themes.toml"));
    return list;
}

} // namespace

TEST(ThemeStyle, ApplyCopiesStyleColoursByNameAndKeepsMissingOnes)
{
    // The context has to exist first, as the style being written belongs to the current one.
    ImGuiContext* context = ImGui::CreateContext();
    installThemeStyle();
    ThemeList list = loaded();
    list.find("Alpha").applyCurrent();
    ImGuiStyle& style = ImGui::GetStyle();
    // Channels are divided by 256, not 255: 0x10 gives 0.0625, and 0xFF gives about 0.996 and
    // never reaches 1.
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_WindowBg].x, 16 / 256.0f);
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_TabActive].y, 255 / 256.0f) << "TabSelected is 1.86's TabActive";
    list.find("DefaultDark").applyCurrent();
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Border].x, 255 / 256.0f) << "the earlier theme's border stays";
    EXPECT_FLOAT_EQ(style.Colors[ImGuiCol_Text].x, 255 / 256.0f);
    ImGui::DestroyContext(context);
}
