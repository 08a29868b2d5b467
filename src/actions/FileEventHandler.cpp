/*
 * Imports a file into a document of its own, and hands dialog requests over to the main window's
 * event loop. Opening runs on the triggering thread from start to end, and the document joins the
 * application's list only after the import has succeeded. The dialog listeners move the request
 * out of the event and return before the dialog is shown.
 */
#include "actions/FileEventHandler.h"

#include "app/Application.h"  // Application
#include "app/FileDialogs.h"  // showLoadFileDialog, showSaveFileDialog
#include "app/AppContext.h"   // gAppContext (the document list)
#include "app/Document.h"     // Document
#include "app/Logging.h"      // logCategoryApp
#include "io/import/FileImporter.h"  // FileImporter, createFileImporter, readViewDefaults
#include "io/import/ImportDriver.h"  // importFile, appendImportFailureReason
#include "scene/StructureList.h"     // StructureList
#include "settings/RendererSettings.h" // rendererSettings (the recent-file list)

#include <QMetaObject>

#include <filesystem>

void FileEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<OpenFileEvent>().connect<&FileEventHandler::onOpenFile>(*this);
    dispatcher.sink<ShowLoadFileDialogEvent>().connect<&FileEventHandler::onShowLoadFileDialog>(*this);
    dispatcher.sink<ShowSaveFileDialogEvent>().connect<&FileEventHandler::onShowSaveFileDialog>(*this);
}

void FileEventHandler::onOpenFile(const OpenFileEvent& event)
{
    if (!gAppContext)
        return;
    DocumentList& documents = gAppContext->documents;
    // Owned by this function alone until the import succeeds; the early return on failure destroys
    // it, so it is not added to the list.
    std::unique_ptr<Document> document = documents.createDocument(std::filesystem::path(event.path), event.format);
    if (!document)
        return;
    FileImporter importer;
    createFileImporter(importer, false);
    readViewDefaults(importer.viewDefaults);
    const ImportOutcome outcome = importFile(importer, *document->structures, event.path, {}, event.format, 0);
    if (outcome.failure != ImportFailure::None) {
        std::string message = "Could not open '" + event.path + "'";
        appendImportFailureReason(message, outcome.failure);
        qCWarning(logCategoryApp()).noquote() << QString::fromStdString(message);
        return;
    }
    // The event's format may be 0, which asks for detection, so the document takes the format the
    // import reports.
    document->format = outcome.format;
    documents.addDocument(std::shared_ptr<Document>(std::move(document)));
    rendererSettings().recentFiles.add(event.path);
}

void FileEventHandler::onShowLoadFileDialog(ShowLoadFileDialogEvent& event)
{
    Application* app = app_;
    // A queued call waits for the event loop even when made on the GUI thread, so the dialog does
    // not open inside the event delivery. The lambda is mutable because the request is moved a
    // second time, out of its capture.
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
