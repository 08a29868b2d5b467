// The Default View page: reload from the store, apply through the store, cancel discarding.
#include "ui/settings/DefaultViewPage.h"

#include "SettingsPagesFixture.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

using namespace settings_pages_test;

TEST(DefaultViewPage, AppliesEveryValueToTheStoreAndRevertsEdits)
{
    setUpSettings();
    DefaultViewPage page;
    page.reload();
    const ViewDefaultsRecord before = page.saved;
    EXPECT_EQ(page.saved.backgroundType, settings().getCVarInt("Default.View.BackgroundType").value);

    page.working.initialStructure = 5;
    page.working.showHydrogen = !before.showHydrogen;
    page.working.backgroundSecondColor = {0.1f, 0.2f, 0.3f};
    EXPECT_TRUE(page.isModified());
    page.revert();
    EXPECT_FALSE(page.isModified());

    page.working.initialStructure = 5;
    page.working.showHydrogen = !before.showHydrogen;
    page.working.backgroundSecondColor = {0.1f, 0.2f, 0.3f};
    page.apply();
    EXPECT_FALSE(page.isModified());
    EXPECT_EQ(settings().getCVarInt("Default.View.InitialStructure").value, 5);
    EXPECT_EQ(settings().getCVarBool("Default.View.ShowHydrogen").value, !before.showHydrogen);
    EXPECT_EQ(settings().getCVarRgb("Default.View.BackgroundSecondColor").value, (ColorRgb{0.1f, 0.2f, 0.3f}));

    // A fresh page reads what was applied; restoring the values leaves the store as found.
    DefaultViewPage fresh;
    fresh.reload();
    EXPECT_EQ(fresh.saved, page.saved);
    fresh.working = before;
    fresh.apply();
}
