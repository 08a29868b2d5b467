// Quit, restart and the restart question, through the application's dispatcher.
#include "ApplicationFixture.h"

#include "actions/AppEvents.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QMessageBox>
#include <QTimer>

using AppEventHandlerTest = ApplicationFixture;

TEST_F(AppEventHandlerTest, QuitSetsTheQuitFlagAtTheEndOfTheFrame)
{
    app->enqueue<QuitEvent>();
    EXPECT_EQ(app->quitRequested.load(), 0) << "queued events wait for the end of the frame";
    app->deliverQueuedEvents();
    EXPECT_EQ(app->quitRequested.load(), 1);
    EXPECT_EQ(gRestartRequested, 0);
}

TEST_F(AppEventHandlerTest, RestartKeepsTheGeometryAndQuits)
{
    app->mainWindow()->setGeometry(QRect(40, 50, 640, 480));
    app->enqueue<RestartEvent>();
    app->deliverQueuedEvents();
    app->deliverQueuedEvents();  // the quit it enqueued, should it wait for the next frame
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_EQ(gRestartGeometry, QRect(40, 50, 640, 480));
    EXPECT_EQ(app->quitRequested.load(), 1);
}

namespace {

// Answers the next restart question with the given button once it is shown.
void answerRestartPrompt(QMessageBox::StandardButton answer)
{
    QTimer::singleShot(50, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("A restart of Quorvin is required for changes to take effect. "
                                              "Do you want to restart now?"));
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
        box->button(answer)->click();
    });
}

} // namespace

TEST_F(AppEventHandlerTest, RestartPromptYesPostsOneRestartAndNoNothing)
{
    answerRestartPrompt(QMessageBox::No);
    app->enqueue<ShowRestartPromptEvent>();
    app->deliverQueuedEvents();
    QApplication::processEvents();  // the queued prompt runs its own loop until answered
    app->deliverQueuedEvents();
    EXPECT_EQ(gRestartRequested, 0);
    EXPECT_EQ(app->quitRequested.load(), 0);

    answerRestartPrompt(QMessageBox::Yes);
    app->enqueue<ShowRestartPromptEvent>();
    app->deliverQueuedEvents();
    QApplication::processEvents();
    app->deliverQueuedEvents();
    app->deliverQueuedEvents();
    EXPECT_EQ(gRestartRequested, 1);
    EXPECT_EQ(app->quitRequested.load(), 1);
}
