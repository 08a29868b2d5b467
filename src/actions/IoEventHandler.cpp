/*
 * Duplicates and removes structures, and hands the structure dialogs to the GUI thread. A
 * duplicate is made by writing the source to JSON in memory and loading that JSON into a new
 * structure of the same document, which then gets its first undo step and a scene view. A
 * duplicate or removal whose document cannot be found ends without a message.
 */
#include "actions/IoEventHandler.h"

#include "actions/ActionServices.h"    // actionServices
#include "actions/CommandFrame.h"      // postUndoStep
#include "app/AppContext.h"            // gAppContext (the document list)
#include "app/Application.h"           // Application
#include "app/Document.h"              // Document
#include "app/OpenImportFrontEnd.h"     // the three file dialogs
#include "io/document/StructureJson.h" // structureToJson, LoadDocumentCommand
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/StructureList.h"       // StructureList

#include <nlohmann/json.hpp>


#include <functional>
#include <shared_mutex>

// The sinks keep this object's address, so it must not move or be destroyed while still connected.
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
    Application* owner = app_;
    owner->runOnGuiThread([owner] { showOpenStructureFileDialog(owner->mainWindow(), fileEventTarget(*owner)); });
}

void IoEventHandler::onShowImportStructureDialog(ShowImportStructureDialogEvent& event)
{
    Application* owner = app_;
    // The event may be gone by the time the work runs, so its document pointer is copied into the
    // lambda.
    owner->runOnGuiThread([owner, document = event.document] {
        showImportStructureFileDialog(owner->mainWindow(), fileEventTarget(*owner), document);
    });
}

void IoEventHandler::onShowImportVolumetricDataDialog(ShowImportVolumetricDataDialogEvent& event)
{
    Application* owner = app_;
    owner->runOnGuiThread([owner, structure = event.structure] {
        showImportVolumetricDataFileDialog(owner->mainWindow(), fileEventTarget(*owner), structure);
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
    // Written before the new structure is added, so a failed write leaves the document as it was.
    if (!write.execute(*structure))
        return;
    // Options 7: the copy's views and lights come from the JSON, not from the defaults.
    const std::weak_ptr<Structure> copy = document->structures->addNewStructure(StructureCreationFlags::NoDefaults);
    const std::shared_ptr<Structure> created = copy.lock();
    if (!created)
        return;
    // Loading overwrites the new structure's name, so that name is read here first and put back
    // afterwards. With a source named A and a copy created as B, the load turns B into A and the
    // last step restores B.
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
    // Comes after the name is restored, so the step records the final name, and after the lock is
    // released, as postUndoStep requires. The 0 and 1 mean that the step does not advance and is
    // kept as the state a reset returns to.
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
    // The render view is released while the list still holds the structure, so the view goes
    // before what it shows.
    actionServices().releaseRenderView(event.structure);
    document->structures->removeStructure(event.structure);
}

void IoEventHandler::onResetRenderViewTimeMarks(ResetRenderViewTimeMarksEvent&)
{
    actionServices().resetTimeMarks();
}
