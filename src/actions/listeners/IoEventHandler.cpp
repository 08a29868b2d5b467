/*
 * Passes dialog requests on to the platform services, and copies or removes structures within the
 * document that owns them. Duplication goes through JSON held in memory: the source is written
 * out, loaded into a structure newly added to the same document, and the result gets its first
 * undo step and a view. Events refer to structures weakly, so duplicating or removing does nothing
 * when the owning document can no longer be found.
 */
#include "actions/listeners/IoEventHandler.h"

#include "actions/ActionContext.h"       // ActionContext
#include "actions/ActionServices.h"      // openSceneView, releaseRenderView, resetTimeMarks
#include "actions/CommandFrame.h"        // postUndoStep
#include "actions/PlatformServices.h"    // the three file dialogs
#include "documents/Document.h"      // Document
#include "documents/DocumentList.h"  // DocumentList::findDocumentOf
#include "io/document/StructureJson.h"   // structureToJson, LoadDocumentCommand
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/StructureList.h"         // StructureList

#include <nlohmann/json.hpp>


#include <functional>
#include <shared_mutex>

// The sinks keep a plain pointer to this object, so it must outlive its connections to the
// dispatcher.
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
    context_->platform->showOpenStructureDialog();
}

void IoEventHandler::onShowImportStructureDialog(ShowImportStructureDialogEvent& event)
{
    context_->platform->showImportStructureDialog(event.document);
}

void IoEventHandler::onShowImportVolumetricDataDialog(ShowImportVolumetricDataDialogEvent& event)
{
    context_->platform->showImportVolumetricDataDialog(event.structure);
}

void IoEventHandler::onDuplicateStructure(DuplicateStructureEvent& event)
{
    const std::shared_ptr<Structure> structure = event.structure.lock();
    if (!structure)
        return;
    const std::shared_ptr<Document> document = context_->documents.findDocumentOf(structure).lock();
    if (!document)
        return;
    nlohmann::json json = nlohmann::json::object();
    StructureJsonWriter write(&json);
    // The source is written before the copy is added, so a failed write leaves no empty structure
    // in the document.
    if (!write.execute(*structure))
        return;
    // Options 7: the copy's views and lights come from the JSON, not from the defaults.
    const std::weak_ptr<Structure> copy = document->structures->addNewStructure(StructureCreationFlags::NoDefaults);
    const std::shared_ptr<Structure> created = copy.lock();
    if (!created)
        return;
    // Taken before the load, which overwrites it. The shared lock ends with the block and is not
    // held while the load runs.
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
    // Comes after the load and the renaming, so the history of the copy starts from its filled
    // state with its own name.
    postInitialUndoStep(context_->dispatcher, copy);
    context_->services->openSceneView(document, copy);
}

void IoEventHandler::onRemoveStructure(RemoveStructureEvent& event)
{
    const std::shared_ptr<Document> document = context_->documents.findDocumentOf(event.structure).lock();
    if (!document)
        return;
    // The view is released while the structure is still in its document; after the removal the
    // weak reference may have expired.
    context_->services->releaseRenderView(event.structure);
    document->structures->removeStructure(event.structure);
}

void IoEventHandler::onResetRenderViewTimeMarks(ResetRenderViewTimeMarksEvent&)
{
    context_->services->resetTimeMarks();
}
