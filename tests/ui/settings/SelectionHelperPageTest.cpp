// The Selection & Helper page: Reset buttons touch only their own values (and only the working
// copy), apply reaches the store.
#include "ui/settings/SelectionHelperPage.h"

#include "SettingsPagesFixture.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

using namespace settings_pages_test;

// Edits four fields of the page's working copy, then checks what each Reset puts back and that the
// saved copy stays as loaded. The second half applies the working copy and reads the result from
// the settings store. setUpSettings has to run first, because it defines the highlight variables
// that the page loads.
TEST(SelectionHelperPage, ResetsChangeOnlyTheirGroupOfTheWorkingCopy)
{
    setUpSettings();
    SelectionHelperPage page;
    page.reload();
    const HighlightSettings before = page.saved;
    const ColorRgba odd{0.3f, 0.3f, 0.3f, 0.3f};
    page.working.hoverEffectColor = odd;
    page.working.inspectionColor = odd;
    page.working.showHoverEffect = false;
    page.working.crosshairColor = odd;
    page.resetHover();
    EXPECT_EQ(page.working.hoverEffectColor, (ColorRgba{1.0f, 1.0f, 1.0f, 0.05f}));
    EXPECT_TRUE(page.working.showHoverEffect);
    EXPECT_EQ(page.working.inspectionColor, odd);  // no Reset touches it
    EXPECT_EQ(page.working.crosshairColor, odd);
    page.resetCrosshair();
    EXPECT_EQ(page.working.crosshairColor, (ColorRgba{0.25f, 0.25f, 0.25f, 0.67f}));
    EXPECT_FALSE(page.working.showCrosshair);
    EXPECT_EQ(page.saved, before);

    page.apply();
    EXPECT_EQ(settings().getCVarRgba("Renderer.InspectionColor").value, odd);
    // The variables are defined once per process, so the loaded values go back in; otherwise later
    // tests would start with the odd colour.
    page.working = before;
    page.apply();
    EXPECT_EQ(settings().getCVarRgba("Renderer.InspectionColor").value, before.inspectionColor);
}
