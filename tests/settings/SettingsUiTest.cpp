// The immediate-mode parts of the settings layer draw a whole frame without a window:
// the Updates page and the release-notes content.
#include "ui/settings/UpdatesSettingsPage.h"

#include "SettingsTestEnv.h"
#include "app/UpdateChecker.h"
#include "settings/SettingDefinitions.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <imgui.h>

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
