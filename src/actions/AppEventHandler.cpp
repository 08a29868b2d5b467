#include "actions/AppEventHandler.h"

#include "app/Application.h"    // Application, gRestartRequested, gRestartGeometry
#include "app/RestartPrompt.h"  // showRestartPrompt

#include <QMetaObject>

void AppEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<RestartEvent>().connect<&AppEventHandler::onRestart>(*this);
    dispatcher.sink<QuitEvent>().connect<&AppEventHandler::onQuit>(*this);
    dispatcher.sink<ShowRestartPromptEvent>().connect<&AppEventHandler::onShowRestartPrompt>(*this);
}

void AppEventHandler::onRestart(const RestartEvent& /*event*/)
{
    gRestartRequested = 1;
    gRestartGeometry = app_->mainWindow()->geometry();
    app_->enqueue<QuitEvent>();
}

void AppEventHandler::onQuit(const QuitEvent& /*event*/)
{
    app_->quitRequested.store(1);
}

void AppEventHandler::onShowRestartPrompt(const ShowRestartPromptEvent& /*event*/)
{
    Application* app = app_;
    QMetaObject::invokeMethod(app->mainWindow(), [app] { showRestartPrompt(*app); }, Qt::QueuedConnection);
}
