// The sidebar's notification button: it switches the interface's notification centre and saves
// its settings each time.
#include "ui/mainframe/ImGuiLayerMainFrame.h"

#include <gtest/gtest.h>

#include "MainFrameFixture.h"
#include "settings/SettingsAccessors.h"
#include "ui/core/NotificationCenter.h"

using namespace Tolmerand::UI;
using mainframe_test::Frame;
using mainframe_test::Gui;

TEST(ImGuiLayerMainFrame, NotificationsButtonSwitchesShowAllAndSavesIt)
{
    Gui gui;
    Frame f;
    NotificationCenter notifications;
    notifications.showAll = false;
    f.context.notifications = &notifications;
    f.layers.addPendingLayer(std::make_unique<ImGuiLayerMainFrame>(&f.layers, f.context));
    gui.frame(f.layers);
    // The last button: 36 pixels square, ending 8 pixels above the bottom edge (scale 1).
    const ImVec2 bell(18.0f, ImGui::GetMainViewport()->Size.y - 8.0f - 18.0f);
    for (const bool expected : {true, false}) {
        gui.click(f.layers, bell);
        EXPECT_EQ(notifications.showAll, expected);
        EXPECT_EQ(getSettingBool("Notifications", "ShowAll", !expected), expected);
    }
    f.context.notifications = nullptr;
}
