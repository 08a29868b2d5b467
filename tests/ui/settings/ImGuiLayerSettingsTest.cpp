// The Settings window: sidebar filtering and grouping, selection and reload, and the buttons'
// effect on all pages (apply only when modified; closing discards edits).
#include "ui/settings/ImGuiLayerSettings.h"

#include "SettingsPagesFixture.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <QSettings>

#include <fstream>
#include <iterator>

#include "settings/RendererSettings.h"
#include "settings/SettingsStore.h"

using namespace settings_pages_test;

namespace {

// A page that counts its calls; `edit` makes it modified.
class CountingPage : public SettingsPage
{
public:
    CountingPage(std::string_view name, std::string_view category) : name_(name), category_(category) {}
    std::string_view name() const override { return name_; }
    std::string_view category() const override { return category_; }
    void draw() override { ++draws; }
    void reload() override
    {
        if (!modified)
            ++reloads;
    }
    void onDeselect() override { ++deselects; }
    void apply() override
    {
        if (modified)
            ++applies;
        modified = false;
    }
    void revert() override
    {
        ++reverts;
        modified = false;
    }
    bool isModified() const override { return modified; }

    bool modified = false;
    int draws = 0, reloads = 0, deselects = 0, applies = 0, reverts = 0;

private:
    std::string_view name_;
    std::string_view category_;
};

struct Window
{
    Window()
    {
        std::vector<std::unique_ptr<SettingsPage>> list;
        for (const auto& [name, category] : std::vector<std::pair<const char*, const char*>>{
                 {"Atom Designs", "Appearance"}, {"Default View", "Appearance"}, {"Bond Determination", "Chemistry"},
                 {"Updates", "System"}}) {
            auto page = std::make_unique<CountingPage>(name, category);
            pages.push_back(page.get());
            list.push_back(std::move(page));
        }
        window = std::make_unique<ImGuiLayerSettings>(nullptr, std::move(list));
    }
    std::vector<CountingPage*> pages;
    std::unique_ptr<ImGuiLayerSettings> window;
};

std::vector<std::string> listedNames(const ImGuiLayerSettings& window)
{
    std::vector<std::string> names;
    for (const SettingsPage* page : window.listedPages())
        names.emplace_back(page->name());
    return names;
}

} // namespace

TEST(ImGuiLayerSettings, FilterMatchesNameOrCategoryIgnoringAsciiCase)
{
    struct Case
    {
        const char* filter;
        bool listed;
    };
    for (const Case& c : {Case{"", true}, Case{"atom", true}, Case{"ATOM", true}, Case{"appear", true},
                          Case{"Designs", true}, Case{"chem", false}, Case{"Atom  Designs", false},
                          Case{"Atom Designs!", false}})
        EXPECT_EQ(settingsPageMatches("Atom Designs", "Appearance", c.filter), c.listed) << c.filter;
    // Only ASCII letters are folded: other bytes compare as they are.
    EXPECT_FALSE(settingsPageMatches("\xc3\x84rger", "", "\xc3\xa4"));
}

TEST(ImGuiLayerSettings, TheSevenPagesInSidebarOrderAndTheirFilters)
{
    setUpSettings();
    const std::unique_ptr<ImGuiLayerSettings> window = makeSettingsWindow(nullptr, {});
    ASSERT_EQ(window->pages.size(), 7u);
    EXPECT_EQ(window->kind, 54u);
    EXPECT_EQ(window->drawOrder, 222);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->selectedPage, window->pages.front().get());
    EXPECT_EQ(listedNames(*window),
              (std::vector<std::string>{"Atom Designs", "Bond Design Rules", "Default View", "Selection & Helper",
                                        "Bond Determination", "Bond Valence Parameters", "Updates"}));
    window->filter = "chem";
    EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"Bond Determination", "Bond Valence Parameters"}));
    window->filter = "ATOM";
    EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"Atom Designs"}));
    EXPECT_FALSE(window->anyModified());
}

TEST(ImGuiLayerSettings, SelectingReloadsOnlyAnotherPage)
{
    Window w;
    EXPECT_EQ(w.pages[0]->reloads, 1);  // the first page is read when the window is made
    w.window->select(w.pages[0]);
    EXPECT_EQ(w.pages[0]->reloads, 1);
    EXPECT_EQ(w.pages[0]->deselects, 0);

    w.pages[1]->modified = true;  // unapplied edits survive a reselection
    w.window->select(w.pages[1]);
    EXPECT_EQ(w.pages[0]->deselects, 1);
    EXPECT_EQ(w.pages[1]->reloads, 0);
    w.window->select(w.pages[2]);
    EXPECT_EQ(w.pages[2]->reloads, 1);
    EXPECT_TRUE(w.pages[1]->modified);
}

TEST(ImGuiLayerSettings, ApplyWaitsForAnEditAndOkWithoutEditsOnlyCloses)
{
    Window w;
    EXPECT_FALSE(w.window->anyModified());
    w.window->accept();
    for (const CountingPage* page : w.pages)
        EXPECT_EQ(page->applies + page->reverts, 0);

    Window edited;
    edited.pages[3]->modified = true;
    EXPECT_TRUE(edited.window->anyModified());
    edited.window->applyAll();
    EXPECT_EQ(edited.pages[3]->applies, 1);
    EXPECT_FALSE(edited.window->anyModified());
    EXPECT_FALSE(edited.window->closeRequested);
}

// What the pages applied is in "Quorvin.ini" on disk at once: before, only a clean exit wrote the
// renderer's settings, so a crash or a killed session lost every change of the run.
TEST(ImGuiLayerSettings, AppliedSettingsAreOnDiskAtOnce)
{
    Window w;
    w.pages[0]->modified = true;
    RendererSettings& renderer = rendererSettings();
    const float before = renderer.fontSize;
    renderer.fontSize = 23.0f;   // what an applied page leaves behind
    w.window->applyAll();
    renderer.fontSize = before;
    std::ifstream in(settings().settingsFile().fileName().toStdString());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FontSize=23"), std::string::npos) << text;
}

class ImGuiLayerSettingsFrames : public SettingsGuiTest
{
};

// Closing by any route (Cancel, Escape, the title bar's button) reverts what was edited and asks
// the window list to remove the window; nothing is applied.
TEST_F(ImGuiLayerSettingsFrames, ClosingRevertsEditsAndRequestsRemoval)
{
    Window w;
    frame([&] { w.window->draw(); }, false);
    EXPECT_EQ(w.pages[0]->draws, 1);
    w.pages[2]->modified = true;
    w.window->cancel();
    frame([&] { w.window->draw(); }, false);
    EXPECT_TRUE(w.window->closeRequested);
    EXPECT_EQ(w.pages[2]->reverts, 1);
    EXPECT_EQ(w.pages[2]->applies, 0);
    EXPECT_FALSE(w.window->anyModified());
}

TEST_F(ImGuiLayerSettingsFrames, EveryRealPageDrawsWithAndWithoutAFilter)
{
    const std::unique_ptr<ImGuiLayerSettings> window =
        makeSettingsWindow(nullptr, {});
    for (const auto& page : window->pages) {
        window->select(page.get());
        frame([&] { window->draw(); }, false);
        EXPECT_EQ(window->selectedPage, page.get());
    }
    window->filter = "chem";
    frame([&] { window->draw(); }, false);
    frame([&] { window->draw(); }, false);
    EXPECT_FALSE(window->closeRequested);
    EXPECT_FALSE(window->anyModified());  // drawing alone edits nothing
}

// The title bar's close button is one more way out: the edits are discarded as by Cancel.
TEST_F(ImGuiLayerSettingsFrames, TitleBarCloseDiscardsEdits)
{
    Window w;
    frame([&] { w.window->draw(); }, false);
    frame([&] { w.window->draw(); }, false);
    const ImGuiWindow* window = ImGui::FindWindowByName("Settings###Settings");
    ASSERT_NE(window, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    const float titleHeight = window->TitleBarHeight();
    // The close button is the last square of the title bar, inset by the frame padding.
    const ImVec2 close(window->Pos.x + window->Size.x - style.FramePadding.x - titleHeight * 0.5f,
                       window->Pos.y + titleHeight * 0.5f);
    w.pages[1]->modified = true;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = close;
    frame([&] { w.window->draw(); }, false);
    io.MouseDown[0] = true;
    frame([&] { w.window->draw(); }, false);
    io.MouseDown[0] = false;
    frame([&] { w.window->draw(); }, false);
    EXPECT_TRUE(w.window->closeRequested);
    EXPECT_EQ(w.pages[1]->reverts, 1);
    EXPECT_EQ(w.pages[1]->applies, 0);
}
