// The main window's saved screen and geometry (group "MainWindow") applied at start-up.
#include "settings/ViewDefaults.h"

#include "SettingsTestEnv.h"
#include "settings/SettingsAccessors.h"
#include "settings/SettingsStore.h"

#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QWindow>
#include <gtest/gtest.h>

using namespace settings_test;

namespace {

// Checks the saved main-window geometry by writing it to the settings file and applying it to a
// window that already has one, so an ignored value shows as no change. Each step goes through
// storeGeometry, where an invalid QVariant means that the key is removed.
void storeGeometry(const QVariant& value)
{
    std::lock_guard lock(settingsFileMutex());
    if (value.isValid())
        settings().settingsFile().setValue(QStringLiteral("MainWindow/Geometry"), value);
    else
        settings().settingsFile().remove(QStringLiteral("MainWindow/Geometry"));
}

} // namespace

TEST(MainWindowGeometry, AppliesOnlyAGeometryThatFitsOnAScreen)
{
    setUpDirectories();
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWindow window;
    window.setGeometry(QRect(available.topLeft() + QPoint(5, 5), QSize(100, 80)));
    // The baseline is what the window reports, not the rectangle asked for, so the comparisons
    // hold even if the two differ.
    const QRect before = window.geometry();

    storeGeometry(QRect(-100000, -100000, 50, 50));
    restoreMainWindowGeometry(window);
    EXPECT_EQ(window.geometry(), before) << "a geometry on no present screen is ignored";

    // On a screen but larger than it: no swapchain might be made for it, so it is not taken.
    storeGeometry(QRect(available.topLeft(), available.size() * 20));
    restoreMainWindowGeometry(window);
    EXPECT_EQ(window.geometry(), before) << "a geometry larger than every screen is ignored";

    // With the key gone, only a screen name that matches nothing is left, and that must not move
    // the window.
    storeGeometry(QVariant());
    setSettingString(settings(), "MainWindow", "Screen", "no such screen");
    restoreMainWindowGeometry(window);
    EXPECT_EQ(window.geometry(), before);

    // Ends 220 by 180 from the corner of the available area, so it fits an ordinary screen and
    // differs from the baseline in both position and size.
    const QRect wanted(available.topLeft() + QPoint(20, 30), QSize(200, 150));
    storeGeometry(wanted);
    restoreMainWindowGeometry(window);
    EXPECT_EQ(window.geometry(), wanted);
}
