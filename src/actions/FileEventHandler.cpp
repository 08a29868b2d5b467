#include "actions/FileEventHandler.h"

#include "app/Application.h"  // Application
#include "app/FileDialogs.h"  // showLoadFileDialog, showSaveFileDialog
#include "app/Logging.h"      // logCategoryApp

#include <QMetaObject>

void FileEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<OpenFileEvent>().connect<&FileEventHandler::onOpenFile>(*this);
    dispatcher.sink<ShowLoadFileDialogEvent>().connect<&FileEventHandler::onShowLoadFileDialog>(*this);
    dispatcher.sink<ShowSaveFileDialogEvent>().connect<&FileEventHandler::onShowSaveFileDialog>(*this);
}

void FileEventHandler::onOpenFile(const OpenFileEvent& event)
{
    // FIXME-IMPORT: the document is created and the file imported here once the import
    // driver and the document list exist; until then the request is only logged.
    qCWarning(logCategoryApp()).noquote()
        << "Cannot open" << QString::fromStdString(event.path) << "yet: structure import is not available.";
}

void FileEventHandler::onShowLoadFileDialog(ShowLoadFileDialogEvent& event)
{
    Application* app = app_;
    QMetaObject::invokeMethod(
        app->mainWindow(),
        [app, request = std::move(event.request)]() mutable { showLoadFileDialog(*app, std::move(request)); },
        Qt::QueuedConnection);
}

void FileEventHandler::onShowSaveFileDialog(ShowSaveFileDialogEvent& event)
{
    Application* app = app_;
    QMetaObject::invokeMethod(
        app->mainWindow(),
        [app, request = std::move(event.request)]() mutable { showSaveFileDialog(*app, std::move(request)); },
        Qt::QueuedConnection);
}
