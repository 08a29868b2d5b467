// The real program asked to close with unsaved changes while keys typed just before the close
// still wait for slow frames: those keys (Escape, Return, Space would each dismiss the question)
// were made before the question was on screen and must not answer it. The question stays up
// until the user answers, and "Yes" ends the program.
#include "AppTestSupport.h"
#include "DrivenProgramFixture.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using app_test::Geometry;
using app_test::occurrences;
using app_test::xdotool;

namespace {

using ExitQuestionProgram = app_test::DrivenProgramTest;

} // namespace

TEST_F(ExitQuestionProgram, KeysTypedBeforeTheCloseDoNotAnswerTheQuestionAndYesEndsTheProgram)
{
    const fs::path scratch = app_test::scratchDirectory("exit-question");
    // 12³ carbon atoms drawn on one thread: each frame takes long enough that the keys and the
    // close below reach the window during one frame.
    const fs::path grid = scratch / "grid.cif";
    app_test::writeCarbonGridCif(grid, "grid", 12, 1.6);
    const fs::path before = scratch / "before.png", question = scratch / "question.png";
    std::size_t shownBeforeYes = 0, answeredBeforeYes = 0;
    app_test::DrivenRunOptions options;
    options.environment = {{"LP_NUM_THREADS", "1"}};
    options.timeoutSeconds = 180;
    options.afterClose = [&] {
        (void)app_test::waitForLog("Exit question shown", 1, 60);
        // Every key typed before the close has been handled once the program is idle.
        (void)app_test::photographSettled(question);
        const std::string log = app_test::readFile(app_test::programLogPath());
        shownBeforeYes = occurrences(log, "Exit question shown");
        answeredBeforeYes = occurrences(log, "Exit question answered");
        app_test::answerYesToExitQuestion();
    };
    bool found = false;
    Geometry window;
    const app_test::ChildResult result = app_test::runDrivenProgram({grid.string()}, [&](const Geometry& g) {
        window = g;
        app_test::clickInWindow(g, QPoint(800, 450));   // the view takes the keyboard
        (void)app_test::settle();
        xdotool({"key", "ctrl+a"});
        (void)app_test::settle();
        xdotool({"key", "Delete"});   // an unsaved change
        (void)app_test::photographSettled(before);
        // Each of these would dismiss the question were it on screen; the close follows at once.
        xdotool({"key", "Escape", "Return", "space", "Escape"});
    }, found, options);
    ASSERT_TRUE(found) << "no window geometry";
    app_test::expectCleanRun(result);

    EXPECT_EQ(shownBeforeYes, 1u) << "the exit question was not shown once";
    EXPECT_EQ(answeredBeforeYes, 0u) << "keys typed before the question answered it:\n"
                                     << app_test::readFile(app_test::programLogPath());
    EXPECT_EQ(occurrences(app_test::readFile(app_test::programLogPath()), "Exit question answered: Yes"), 1u);
    // The modal question dims the whole window behind it.
    const QImage beforeImage(QString::fromStdString(before.string()));
    const QImage questionImage(QString::fromStdString(question.string()));
    ASSERT_FALSE(beforeImage.isNull());
    ASSERT_FALSE(questionImage.isNull());
    EXPECT_GT(app_test::changedShareOfMiddleRow(beforeImage, questionImage, window), 0.6) << "no question on screen: " << question;
}
