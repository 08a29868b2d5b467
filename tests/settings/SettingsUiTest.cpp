// The immediate-mode parts of the settings layer draw a whole frame without a window:
// the Updates page and the release-notes content.
#include "ui/settings/UpdatesSettingsPage.h"

#include "SettingsTestEnv.h"
#include "app/UpdateChecker.h"
#include "settings/SettingDefinitions.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

using namespace settings_test;

namespace {

// One GUI frame with a font atlas built in memory; no renderer needed.
class GuiFrame
{
public:
    GuiFrame()
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
        ImGui::Begin("Test");
    }
    ~GuiFrame()
    {
        ImGui::End();
        ImGui::Render();
        ImGui::DestroyContext(context_);
    }

private:
    ImGuiContext* context_;
};

} // namespace

TEST(SettingsUi, UpdatesPageAndReleaseNotesDraw)
{
    setUpDirectories();
    defineUpdateCVars();
    int checks = 0;
    UpdatesSettingsPage page([&] { ++checks; });
    page.reload();
    ReleaseNotes notes{"v2026.11.1", "2027.1.1", "(2027-01-31)", std::string(5000, 'x'), "https://quorvin.example/get"};
    GuiFrame frame;
    page.draw();
    EXPECT_FALSE(drawReleaseNotesContent(notes, 40.0f));
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(page.name(), "Updates");
    EXPECT_EQ(page.category(), "System");
    EXPECT_STREQ(kReleaseNotesOkText, "\xEF\x80\x8D Close");
}

// The two version values are drawn in the bold font and nothing else is: the test's "bold" font
// is the default one at twice the size, so its glyphs are the only tall quads of the window.
TEST(SettingsUi, ReleaseNotesDrawTheVersionValuesInTheBoldFont)
{
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1280, 800);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    io.Fonts->AddFontDefault();
    ImFontConfig large;
    large.SizePixels = 40.0f;
    ImFont* bold = io.Fonts->AddFontDefault(&large);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    const ReleaseNotes notes{"v2026.11.1", "2027.1.1", "", "Notes.", ""};
    // Counts glyph quads taller than the normal font can make, in one frame of the content.
    const auto tallGlyphs = [&](ImFont* font) {
        ImGui::NewFrame();
        ImGui::SetNextWindowSize(ImVec2(900, 500));
        ImGui::Begin("Notes");
        (void)drawReleaseNotesContent(notes, 40.0f, font);
        const ImDrawList* list = ImGui::GetWindowDrawList();
        int tallTriangles = 0;
        for (int i = 0; i + 2 < list->IdxBuffer.Size; i += 3) {
            const ImDrawVert& a = list->VtxBuffer[list->IdxBuffer[i]];
            float top = a.pos.y, bottom = a.pos.y, left = a.pos.x, right = a.pos.x;
            bool textured = false;
            for (int k = 1; k < 3; ++k) {
                const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[i + k]];
                top = std::min(top, v.pos.y);
                bottom = std::max(bottom, v.pos.y);
                left = std::min(left, v.pos.x);
                right = std::max(right, v.pos.x);
                textured |= v.uv.x != a.uv.x || v.uv.y != a.uv.y;
            }
            // Borders are textured too (anti-aliased lines), but thin.
            if (textured && bottom - top > 20.0f && right - left > 4.0f)
                ++tallTriangles;
        }
        ImGui::End();
        ImGui::Render();
        return tallTriangles / 2;
    };
    EXPECT_EQ(tallGlyphs(nullptr), 0);
    // "v2026.11.1" and "2027.1.1": 13 digits at least, the points perhaps not, nothing more.
    const int tall = tallGlyphs(bold);
    EXPECT_GE(tall, 13);
    EXPECT_LE(tall, 18);
    ImGui::DestroyContext(context);
}
