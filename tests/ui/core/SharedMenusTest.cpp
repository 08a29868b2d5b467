// The surface colour presets of the surface tabs: which preset is checked for the current colours,
// and a click on an item handing its preset to the caller.
#include "ui/core/SharedMenus.h"

#include "ui/GuiFrameFixture.h"
#include "settings/RendererSettings.h"

namespace UI = Tolmerand::UI;

namespace {

// The two colours carry alpha 1 while the preset's own alpha is 0.5, so a comparison that used the
// wrong alpha gives a different answer.
SurfacePreset redBlue()
{
    SurfacePreset p;
    p.name = "Red / Blue";
    p.positiveColor = {1.0f, 0.0f, 0.0f, 1.0f};
    p.negativeColor = {0.0f, 0.0f, 1.0f, 1.0f};
    p.alpha = 0.5f;
    return p;
}

} // namespace

// A match needs both colours in their own places and the preset's alpha in place of the alpha
// stored in each colour.
TEST(SurfaceColorPresets, ACurrentPairMatchesWithThePresetsAlpha)
{
    const SurfacePreset preset = redBlue();
    struct Case {
        const char* what;
        ColorRgba positive, negative;
        bool matches;
    };
    // The limit 1e-8 applies to the squared distance: a blue offset of 0.00009 gives 8.1e-9 and
    // still matches, while 0.00011 gives 1.21e-8 and does not.
    const Case cases[] = {
        {"the colours with the preset's alpha", {1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, true},
        {"the colours' own alpha", {1, 0, 0, 1}, {0, 0, 1, 1}, false},
        {"a distance just below 1e-8", {1, 0, 0.00009f, 0.5f}, {0, 0, 1, 0.5f}, true},
        {"a distance above 1e-8", {1, 0, 0.00011f, 0.5f}, {0, 0, 1, 0.5f}, false},
        {"the pair swapped", {0, 0, 1, 0.5f}, {1, 0, 0, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::surfacePresetMatches(preset, c.positive, c.negative), c.matches) << c.what;
}

struct SurfaceColorPresetsMenu : GuiFrameFixture {};

TEST_F(SurfaceColorPresetsMenu, AClickHandsThePresetToTheCaller)
{
    RendererSettings settings;
    settings.surfacePresets = {redBlue(), redBlue()};
    // Both presets have the same colours, so the name alone tells which one was handed over.
    settings.surfacePresets[1].name = "Green / Yellow";
    std::vector<std::string> chosen;
    const auto menu = [&] {
        UI::surfaceColorPresetsMenu(settings, [&](const SurfacePreset& p) { chosen.push_back(p.name); },
                                    ColorRgba{}, ColorRgba{});
    };
    // The last item drawn is the second preset's: click it.
    ImVec2 item;
    // The first frame lets the menu settle; the second reads the item's rectangle inside the
    // callback, while the preset item is still the last one submitted.
    frame(menu);
    frame([&] {
        menu();
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        item = ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    });
    ImGuiExt::AddMousePosEvent(item.x, item.y);
    frame(menu);
    // Press and release go into separate frames because Dear ImGui reports such a click when the
    // button goes up over the item that was pressed earlier.
    ImGuiExt::AddMouseButtonEvent(0, true);
    frame(menu);
    ImGuiExt::AddMouseButtonEvent(0, false);
    frame(menu);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Green / Yellow"}));
}
