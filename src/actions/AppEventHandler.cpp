#include "actions/AppEventHandler.h"

#include "app/Application.h"  // Application
#include "app/FileDialogs.h"  // showLoadFileDialog, showSaveFileDialog

#include <QMetaObject>

void AppEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<ShowLoadFileDialogEvent>().connect<&AppEventHandler::onShowLoadFileDialog>(*this);
    dispatcher.sink<ShowSaveFileDialogEvent>().connect<&AppEventHandler::onShowSaveFileDialog>(*this);
}

void AppEventHandler::onShowLoadFileDialog(ShowLoadFileDialogEvent& event)
{
    Application* app = app_;
    QMetaObject::invokeMethod(
        app->mainWindow(),
        [app, request = std::move(event.request)]() mutable { showLoadFileDialog(*app, std::move(request)); },
        Qt::QueuedConnection);
}

void AppEventHandler::onShowSaveFileDialog(ShowSaveFileDialogEvent& event)
{
    Application* app = app_;
    QMetaObject::invokeMethod(
        app->mainWindow(),
        [app, request = std::move(event.request)]() mutable { showSaveFileDialog(*app, std::move(request)); },
        Qt::QueuedConnection);
}
