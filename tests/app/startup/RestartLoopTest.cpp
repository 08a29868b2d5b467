// The restart loop in this process on the test display: a restart request ends the pass
// and the next pass's window takes the old geometry; a quit ends the loop with 0.
#include "app/startup/Startup.h"

#include "actions/events/AppEvents.h"
#include "app/AppContext.h"
#include "app/Application.h"
#include "base/AppDirectories.h"
#include "app/startup/CommandLine.h"
#include "app/startup/UserData.h"
#include "settings/toml/TomlSection.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>

namespace {

void restartThenQuit()
{
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json", 1);
    AppContext context;
    gAppContext = &context;
    ASSERT_TRUE(registerAppDirectories(QUORVIN_PROGRAM_DIR));
    ASSERT_TRUE(preloadConfigFiles(context.fileTasks));
    app_test::ensureQtApplication();
    ASSERT_TRUE(initUserData(context));
    gGpuChoice = 4;
    gGpuChoiceGiven = true;

    const QRect moved(60, 70, 900, 650);
    int state = 0;
    int ticks = 0;
    int passes = 0;
    QRect secondPassGeometry;
    WId firstWindow = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        Application* app = gApplication;
        if (!app || !app->mainWindow()->isExposed())
            return;
        switch (state) {
        case 0:  // first pass is up: move the window
            passes = 1;
            firstWindow = app->mainWindow()->winId();
            app->mainWindow()->setGeometry(moved);
            state = 1;
            break;
        case 1:  // once the move arrived, ask for a restart
            if (app->mainWindow()->geometry() == moved || ticks > 100) {
                app->enqueue<RestartEvent>();
                state = 2;
            }
            break;
        case 2:  // a new pass has a new native window
            if (app->mainWindow()->winId() != firstWindow) {
                passes = 2;
                secondPassGeometry = app->mainWindow()->geometry();
                app->enqueue<QuitEvent>();
                state = 3;
            }
            break;
        default:
            break;
        }
        if (ticks > 1200)  // a minute: give up through the quit path
            app->enqueue<QuitEvent>();
    });
    timer.start(50);

    EXPECT_EQ(runRestartLoop(context), 0);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(state, 3);
    EXPECT_EQ(secondPassGeometry, moved);
    EXPECT_EQ(gApplication, nullptr);
    gAppContext = nullptr;
}

} // namespace

TEST(RestartLoop, RestartRebuildsTheApplicationWithTheOldGeometry)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs the test display";
    // Start-up fills process-wide state once (the directory registry, the log, the start-up
    // options): the loop runs in a fresh run of this binary, whatever earlier tests left there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            restartThenQuit();
            std::exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
