// The Bond Determination page: row limits, the H-bond angle range, reset and apply.
#include "ui/settings/BondDeterminationPage.h"

#include "SettingsPagesFixture.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

using namespace settings_pages_test;

// The row check holds a typed value between 0 and the row's maximum: 7 under a maximum of 5 gives
// 5, -1 gives 0, and 0.5 under 1 passes unchanged. The H-bond angle has a floor of 90 instead, so
// 10 is raised to 90 and 200 is lowered to 180.
TEST(BondDeterminationPage, RowsAndTheAngleStayInRange)
{
    struct Case
    {
        float typed, maximum, kept;
    };
    for (const Case& c : {Case{7.0f, 5.0f, 5.0f}, Case{-1.0f, 5.0f, 0.0f}, Case{0.5f, 1.0f, 0.5f}, Case{200.0f, 180.0f, 180.0f}})
        EXPECT_FLOAT_EQ(BondDeterminationPage::rowValue(c.typed, c.maximum), c.kept);
    Scene::BondDeterminationSettings values;
    values.thrHBondAngle = 10.0f;
    clampBondDeterminationValues(values);
    EXPECT_FLOAT_EQ(values.thrHBondAngle, 90.0f);
    values.thrHBondAngle = 200.0f;
    clampBondDeterminationValues(values);
    EXPECT_FLOAT_EQ(values.thrHBondAngle, 180.0f);
}

TEST(BondDeterminationPage, ApplyWritesTheVariablesAndResetIsOnlyAnEdit)
{
    setUpSettings();
    BondDeterminationPage page;
    page.reload();
    EXPECT_FALSE(page.isModified());
    const Scene::BondDeterminationSettings before = page.saved;
    page.working.maxDist = 3.25f;
    page.apply();
    EXPECT_DOUBLE_EQ(settings().getCVarDouble("Bonds.MaxDistance").value, 3.25);
    page.working = Scene::BondDeterminationSettings{};  // the Reset button
    EXPECT_TRUE(page.isModified());
    // The revert brings back 3.25 and not the value first loaded, so apply must also have moved
    // the page's saved copy on.
    page.revert();
    EXPECT_FLOAT_EQ(page.working.maxDist, 3.25f);
    page.working = before;
    page.apply();
}
