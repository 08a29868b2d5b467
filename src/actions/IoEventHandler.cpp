#include "actions/IoEventHandler.h"

#include "actions/ActionServices.h"    // actionServices
#include "actions/CommandFrame.h"      // postUndoStep
#include "app/AppContext.h"            // gAppContext (the document list)
#include "app/Application.h"           // Application
#include "app/Document.h"              // Document
#include "app/FileDialogs.h"           // StructureFileDialog, VolumetricFileDialog
#include "io/document/StructureJson.h" // structureToJson, LoadDocumentCommand
#include "scene/Structure.h"           // Structure
#include "scene/StructureContexts.h"   // getSceneContext
#include "scene/StructureList.h"       // StructureList

#include <nlohmann/json.hpp>

#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <shared_mutex>

namespace {

using TriggerFor = std::function<void(Application&, std::string path, FormatId format)>;

// Opens the file dialog later on the GUI thread; every accepted file gets a runnable on the
// global pool that triggers its event there, while the application lives.
void queueFileDialog(Application& app, QString title, bool volumetric, TriggerFor trigger)
{
    Application* owner = &app;
    QMetaObject::invokeMethod(
        app.mainWindow(),
        [owner, title = std::move(title), volumetric, trigger = std::move(trigger)] {
            auto* dialog = volumetric ? new VolumetricFileDialog(title) : new StructureFileDialog(title);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &QDialog::accepted, owner->mainWindow(), [owner, dialog, trigger] {
                const FormatId format = dialog->selectedFormat();
                for (const QString& file : dialog->selectedFiles()) {
                    std::shared_ptr<OpenFileGate> gate = owner->openFileGate;
                    QThreadPool::globalInstance()->start(QRunnable::create(
                        [owner, gate = std::move(gate), trigger, path = file.toStdString(), format] {
                            // Held while the listener loads: the Application waits for it.
                            std::shared_lock lock(gate->mutex);
                            if (gate->open)
                                trigger(*owner, path, format);
                        }));
                }
            });
            dialog->open();
        },
        Qt::QueuedConnection);
}

} // namespace

void IoEventHandler::connect(entt::dispatcher& dispatcher)
{
    dispatcher.sink<DuplicateStructureEvent>().connect<&IoEventHandler::onDuplicateStructure>(*this);
    dispatcher.sink<ShowOpenStructureDialogEvent>().connect<&IoEventHandler::onShowOpenStructureDialog>(*this);
    dispatcher.sink<ShowImportStructureDialogEvent>().connect<&IoEventHandler::onShowImportStructureDialog>(*this);
    dispatcher.sink<ShowImportVolumetricDataDialogEvent>().connect<&IoEventHandler::onShowImportVolumetricDataDialog>(
        *this);
    dispatcher.sink<RemoveStructureEvent>().connect<&IoEventHandler::onRemoveStructure>(*this);
    dispatcher.sink<ResetRenderViewTimeMarksEvent>().connect<&IoEventHandler::onResetRenderViewTimeMarks>(*this);
}

void IoEventHandler::onShowOpenStructureDialog(ShowOpenStructureDialogEvent&)
{
    queueFileDialog(*app_, QStringLiteral("Open Structure..."), false, [](Application& app, std::string path, FormatId f) {
        app.dispatcher.trigger(OpenFileEvent{std::move(path), f});
    });
}

void IoEventHandler::onShowImportStructureDialog(ShowImportStructureDialogEvent& event)
{
    queueFileDialog(*app_, QStringLiteral("Import Structure..."), false,
                    [document = event.document](Application& app, std::string path, FormatId f) {
                        app.dispatcher.trigger(ImportStructureFileEvent{document, std::move(path), f});
                    });
}

void IoEventHandler::onShowImportVolumetricDataDialog(ShowImportVolumetricDataDialogEvent& event)
{
    queueFileDialog(*app_, QStringLiteral("Import Volumetric Data..."), true,
                    [structure = event.structure](Application& app, std::string path, FormatId f) {
                        app.dispatcher.trigger(ImportVolumetricDataEvent{structure, std::move(path), f});
                    });
}

void IoEventHandler::onDuplicateStructure(DuplicateStructureEvent& event)
{
    const std::shared_ptr<Structure> structure = event.structure.lock();
    if (!structure || gAppContext == nullptr)
        return;
    const std::shared_ptr<Document> document = gAppContext->documents.findDocumentOf(structure).lock();
    if (!document)
        return;
    nlohmann::json json = nlohmann::json::object();
    StructureJsonWriter write(&json);
    if (!write.execute(*structure))
        return;
    // Options 7: the copy's views and lights come from the JSON, not from the defaults.
    const std::weak_ptr<Structure> copy = document->structures->addNewStructure(7);
    const std::shared_ptr<Structure> created = copy.lock();
    if (!created)
        return;
    std::string name;
    {
        std::shared_lock hold(created->lock);
        name = getSceneContext(*created).name;
    }
    LoadDocumentCommand load(&json);
    load.execute(*created);
    {
        // The style section carries the source's name; the copy keeps its own number's name.
        std::unique_lock hold(created->lock);
        getSceneContext(*created).name = std::move(name);
    }
    postUndoStep(app_->dispatcher, copy, SnapshotKind::WholeStructure, 0, 1);
    actionServices().openSceneView(document, copy);
}

void IoEventHandler::onRemoveStructure(RemoveStructureEvent& event)
{
    if (gAppContext == nullptr)
        return;
    const std::shared_ptr<Document> document = gAppContext->documents.findDocumentOf(event.structure).lock();
    if (!document)
        return;
    actionServices().releaseRenderView(event.structure);
    document->structures->removeStructure(event.structure);
}

void IoEventHandler::onResetRenderViewTimeMarks(ResetRenderViewTimeMarksEvent&)
{
    actionServices().resetTimeMarks();
}
