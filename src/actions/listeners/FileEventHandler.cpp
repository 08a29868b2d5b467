// Index: wiring · new structures and files · opening a file · importing structures ·
// importing volumetric data · activation and stepping · closing files · desktop events.
#include "actions/listeners/FileEventHandler.h"

#include "actions/ActionContext.h"       // ActionContext
#include "actions/ActionServices.h"      // ActionServices, window kinds
#include "actions/AnalysisRoutines.h"    // decorateNewStructure
#include "actions/CommandFrame.h"        // postUndoStep
#include "actions/PlatformServices.h"    // openWithDesktop
#include "actions/ShowingOrder.h"        // ShowingOrder
#include "actions/events/AppEvents.h"    // ShowStructureEvent
#include "base/AppDirectories.h"     // appDirectories (the manual)
#include "base/Logging.h"            // logWarning
#include "base/Notifications.h"      // addNotification, addStickyWarning, Toast
#include "documents/Document.h"      // Document
#include "documents/DocumentList.h"  // DocumentList
#include "scene/PoolResortCommands.h"   // sortPoolsIfRequested
#include "io/import/driver/FileImporter.h"      // FileImporter, createFileImporter, readViewDefaults
#include "io/import/driver/ImportDriver.h"      // importFile, appendImportFailureReason
#include "scene/Components.h"            // note, lighting, origin, shift, repeat
#include "scene/KindComponents.h"        // the surface grid components
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // getSceneContext, setStructureModified
#include "scene/StructureList.h"         // StructureList
#include "settings/RendererSettings.h"   // rendererSettings (the recent-file list)
#include "settings/ViewDefaults.h"       // getDefaultBackground
#include "base/DesktopOpener.h"     // openWithDesktop

#include <fmt/format.h>

#include <algorithm>
#include <chrono>  // the time an opening took, for its log line
#include <filesystem>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace {

// Compares the control blocks, not the objects: neither pointer ordering before the other means
// one owner. This needs no lock() and still works after the structure has died. Two empty pointers
// also count as the same owner.
bool sameOwner(const std::weak_ptr<Structure>& a, const std::weak_ptr<Structure>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

// Takes off a single break, so "a\n\n" becomes "a\n".
void removeOneTrailingLineBreak(std::string& text)
{
    // back() on an empty string is undefined, so emptiness is tested first.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
}

// Builds the message in the order head, failure reason, errors, warnings. Each report that has
// text is set off by a blank line; an empty one adds nothing, so no stray breaks are left at the
// end.
std::string failureText(std::string head, const ImportOutcome& outcome)
{
    appendImportFailureReason(head, outcome.failure);
    if (!outcome.errorsReport.empty())
        head += "\n\n" + outcome.errorsReport;
    if (!outcome.warningsReport.empty())
        head += "\n\n" + outcome.warningsReport;
    return head;
}

void addToast(ToastType type, std::string text, std::uint32_t durationMs)
{
    Toast toast;
    toast.type = type;
    toast.text = std::move(text);
    toast.durationMs = durationMs;
    addNotification(std::move(toast));
}

// "CIF" for the format's id; the id itself for one outside the table.
std::string formatLogName(FormatId format)
{
    // The first descriptor with this id wins; the loop ends there.
    for (const FormatDescriptor& descriptor : structureFormatTable())
        if (descriptor.id == format)
            return std::string(descriptor.shortName);
    return fmt::format("format {:d}", format);
}

// The line that says in the log what an opening brought: format, structures, atoms, time.
void logOpenedFile(const std::string& path, const ImportOutcome& outcome, double seconds)
{
    // Counts atoms over the structures that are still alive, each under its own shared lock, which
    // is released before the next structure is locked.
    std::size_t atoms = 0;
    for (const std::weak_ptr<Structure>& weak : outcome.structures)
        if (const std::shared_ptr<Structure> structure = weak.lock()) {
            std::shared_lock hold(structure->lock);
            // find_storage gives null when the registry never held an atom and creates no pool, so
            // a shared lock is enough here.
            if (const auto* storage = structure->registry.find_storage<Scene::AtomComponent>())
                atoms += storage->size();
        }
    logInfo(LogCategory::App, fmt::format("Opened file '{:s}': format {:s}, {:d} structure{:s}, {:d} atom{:s}, {:.3f} s",
                                          path, formatLogName(outcome.format), outcome.structures.size(),
                                          outcome.structures.size() == 1 ? "" : "s", atoms, atoms == 1 ? "" : "s",
                                          seconds));
}

// The background of a structure made or imported here: the default one of the view settings.
void applyDefaultBackground(Structure& structure)
{
    // The settings are read before the structure lock is taken, so the lock covers just the three
    // writes to the scene context.
    const BackgroundRecord background = getDefaultBackground();
    std::unique_lock hold(structure.lock);
    Scene::SceneContext& scene = getSceneContext(structure);
    scene.backgroundFirstColor = background.firstColor;
    scene.backgroundSecondColor = background.secondColor;
    scene.backgroundType = background.type;
}

// Structures moved out of a scratch document keep pointing at its structure list (their
// per-element services); the list is kept here until every structure it made is gone.
struct RetainedList {
    // Shared ownership keeps the list alive after its scratch document is destroyed.
    std::shared_ptr<StructureList> list;
    // Weak, so that an entry does not itself keep alive the structures whose end it waits for.
    std::vector<std::weak_ptr<Structure>> structures;
};
// Guards gRetained; take it for every access to the vector.
std::mutex gRetainedMutex;
std::vector<RetainedList> gRetained;

// Clean-up happens here and not when a structure dies: a list whose structures are all gone stays
// in memory until the next call drops its entry.
void retainScratchList(std::shared_ptr<StructureList> list, std::vector<std::weak_ptr<Structure>> moved)
{
    std::lock_guard lock(gRetainedMutex);
    std::erase_if(gRetained, [](const RetainedList& entry) {
        return std::all_of(entry.structures.begin(), entry.structures.end(),
                           [](const std::weak_ptr<Structure>& s) { return s.expired(); });
    });
    // With nothing moved no structure points at the list, so it is not kept and goes with its last
    // other owner.
    if (!moved.empty())
        gRetained.push_back({std::move(list), std::move(moved)});
}

// The view defaults are read anew for each importer, so a changed setting takes effect with the
// next import.
FileImporter makeImporter()
{
    FileImporter importer;
    createFileImporter(importer, false);
    readViewDefaults(importer.viewDefaults);
    return importer;
}

// A file imported into a scratch document that never joins the list.
struct ScratchImport {
    // Owns the imported structures through its structure list. The outcome holds them weakly, so
    // they expire with this document unless they are first moved to another list.
    std::shared_ptr<Document> scratch;
    ImportOutcome outcome;
};

// Asks the size question and imports. Empty when nothing was imported for want of an answer or
// of memory. The caller counts the importing popup around it.
std::optional<ScratchImport> importIntoScratch(DocumentList& documents, ActionServices& services,
                                               const std::string& path, FormatId format, ImportKind kind)
{
    // Declining the size question and getting no document both end in an empty result, which the
    // callers pass over without a message. A failed import still returns a result: the callers
    // must test outcome.failure and report it.
    FileImporter importer = makeImporter();
    if (!services.confirmLargeFile(path))
        return std::nullopt;
    ScratchImport result;
    result.scratch = documents.createDocument(std::filesystem::path(path), format);
    if (!result.scratch)
        return std::nullopt;
    result.outcome = importFile(importer, *result.scratch->structures, path, {}, format, kind);
    return result;
}

// The first live document whose path text equals `path` byte for byte.
std::shared_ptr<Document> findOpenDocument(DocumentList& documents, const std::string& path)
{
    // The comparison does not normalise paths: "a.cif" and "./a.cif" count as two files. An entry
    // with a matching path whose document has died is skipped and the search goes on.
    for (const DocumentEntry& entry : documents.structureEntries())
        if (entry.pathText == path)
            if (std::shared_ptr<Document> document = entry.document.lock())
                return document;
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Wiring
// ---------------------------------------------------------------------------------------------

void FileEventHandler::connect(entt::dispatcher& dispatcher)
{
    // The dispatcher keeps a pointer to this handler, not a copy, so the handler must stay at its
    // address for as long as the connections are in use.
    dispatcher.sink<NewFileEvent>().connect<&FileEventHandler::onNewFile>(*this);
    dispatcher.sink<NewStructureEvent>().connect<&FileEventHandler::onNewStructure>(*this);
    dispatcher.sink<OpenFileEvent>().connect<&FileEventHandler::onOpenFile>(*this);
    dispatcher.sink<ImportStructureFileEvent>().connect<&FileEventHandler::onImportStructureFile>(*this);
    dispatcher.sink<ImportVolumetricDataEvent>().connect<&FileEventHandler::onImportVolumetricData>(*this);
    dispatcher.sink<SetActiveDocumentEvent>().connect<&FileEventHandler::onSetActiveDocument>(*this);
    dispatcher.sink<SelectNextStructureEvent>().connect<&FileEventHandler::onSelectNextStructure>(*this);
    dispatcher.sink<CloseFileEvent>().connect<&FileEventHandler::onCloseFile>(*this);
    dispatcher.sink<OpenUrlEvent>().connect<&FileEventHandler::onOpenUrl>(*this);
    dispatcher.sink<OpenManualEvent>().connect<&FileEventHandler::onOpenManual>(*this);
}

// ---------------------------------------------------------------------------------------------
// New structures and files
// ---------------------------------------------------------------------------------------------

void FileEventHandler::openNewStructure(const std::weak_ptr<Document>& weakDocument)
{
    // The common path of onNewStructure and onNewFile. The strong reference keeps the document
    // alive to the end; an expired document, or a structure that could not be made, ends the call
    // quietly.
    const std::shared_ptr<Document> document = weakDocument.lock();
    if (!document)
        return;
    const std::weak_ptr<Structure> weak = document->structures->addNewStructure(document->structures->structureFlags);
    const std::shared_ptr<Structure> structure = weak.lock();
    if (!structure)
        return;
    // Marks the document, not the structure. The structure's own flag is cleared further down, yet
    // onCloseFile still asks about saving because it tests both.
    document->modified.store(true);
    // The decoration routine is optional; without one the structure is shown as it was made.
    if (context_->analysis.decorateNewStructure != nullptr) {
        ImportViewDefaults defaults;
        readViewDefaults(defaults);
        context_->analysis.decorateNewStructure(*structure, defaults);
    }
    context_->services->openSceneView(weakDocument, weak);
    applyDefaultBackground(*structure);
    // Comes after the decoration and the background, so that this setup is not left standing as a
    // change to the structure.
    setStructureModified(*structure, false);
    // Posted last and with no structure lock held: the first recorded state then includes
    // decoration and background, and the recording can take the lock itself.
    postInitialUndoStep(context_->dispatcher, weak);
}

void FileEventHandler::onNewStructure(NewStructureEvent&)
{
    // Without a living current document openNewStructure finds nothing to lock and does nothing.
    openNewStructure(context_->documents.currentDocument());
}

void FileEventHandler::onNewFile(NewFileEvent&)
{
    // The document joins the list first and then gets its structure in the same way as for
    // NewStructureEvent.
    openNewStructure(context_->documents.addDocument());
}

// ---------------------------------------------------------------------------------------------
// Opening a file into a new document
// ---------------------------------------------------------------------------------------------

void FileEventHandler::onOpenFile(const OpenFileEvent& event)
{
    // Runs in stages: look for an open document of this path, import into a document that is not
    // listed yet, wait for the renderer and for this file's turn, then list the document and open
    // its views. Until that last stage a return leaves the document list as it was.
    DocumentList& documents = context_->documents;
    ActionServices& services = *context_->services;
    // Whatever way this open ends, the files after it in its request are let go.
    struct PlaceDone {
        // A reference is enough, since the guard is destroyed before the function returns. Being
        // declared first among the guards it is destroyed last, so the next file gets its turn
        // after showing_ has been released.
        const OpenFileEvent& event;
        ~PlaceDone()
        {
            // The order is null for a file that was not opened as part of an ordered request; it
            // then waits for no one and has nothing to mark.
            if (event.order)
                event.order->markDone(event.place);
        }
    } const placeDone{event};

    // A document of the same path: nothing is loaded, its viewport comes to the front.
    if (const std::shared_ptr<Document> open = findOpenDocument(documents, event.path)) {
        // The reference stays valid because `open` holds the document for the whole block.
        const StructureList& list = *open->structures;
        if (list.structureCount() == 0)
            return;
        // The active structure is tried first, so a document with several viewports comes back
        // where it was left.
        if (services.requestViewportOpen(list.getActiveStructure()))
            return;
        // The active structure has no viewport to raise, so the first other one that has is taken.
        for (std::size_t i = 0; i < list.structureCount(); ++i)
            if (services.requestViewportOpen(list.getStructureAt(i)))
                return;
        // No structure of the document has a viewport: the first one still alive is shown through
        // an event, and the search stops there.
        for (std::size_t i = 0; i < list.structureCount(); ++i)
            if (std::weak_ptr<Structure> structure = list.getStructureAt(i); !structure.expired()) {
                context_->enqueue<ShowStructureEvent>(ShowStructureEvent{structure});
                return;
            }
        return;
    }

    FileImporter importer = makeImporter();
    // Lives until the function returns, so the size question, the import and both waits count as
    // one pending job on every way out.
    const PendingJobGuard job(services, WindowKind::LoadingPopup);
    if (!services.confirmLargeFile(event.path))
        return;
    // Owned here alone until the import has succeeded. An early return destroys it together with
    // its structures, and the document list never sees it.
    std::unique_ptr<Document> created = documents.createDocument(std::filesystem::path(event.path), event.format);
    if (!created)
        return;
    // The measured time covers importFile alone, not the size question or the waits that follow.
    // The steady clock is not moved by changes of the system time.
    const auto started = std::chrono::steady_clock::now();
    const ImportOutcome outcome = importFile(importer, *created->structures, event.path, {}, event.format, ImportKind::Structure);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // What follows shows the file (its views, or the message that it failed): that needs the
    // renderer, which a file of the command line may have been read ahead of.
    if (!services.waitForRenderer())
        return;
    // The files of one request are shown in the order given; a quit ends the wait.
    if (event.order)
        while (!event.order->awaitTurnFor(event.place, std::chrono::milliseconds(20)))
            if (!services.waitForRenderer())
                return;
    // Lets one opening at a time show its result. It must be taken after the wait for the turn: a
    // later file that waited while holding it would block the earlier file it is waiting for.
    const std::lock_guard showing(showing_);
    // The format reported by the import replaces the one that was asked for.
    created->format = outcome.format;
    if (outcome.failure != ImportFailure::None) {
        std::string text = failureText(fmt::format("The file '{:s}' cannot be opened", event.path), outcome);
        removeOneTrailingLineBreak(text);
        services.postFatalError(text);
        return;   // the document dies here with what the import put into it
    }
    if (outcome.structures.empty()) {
        // An empty document in the list would show nothing and say nothing: warn instead.
        addStickyWarning(fmt::format("No structures found in file {:s}.", event.path));
        // The document is dropped unlisted, and the path does not enter the recent files.
        return;
    }

    logOpenedFile(event.path, outcome, seconds);
    // Reached after a successful import with at least one structure, so failed and empty files
    // stay out of the list.
    rendererSettings().recentFiles.add(event.path);
    // Ownership becomes shared before the document is listed, since the list, the views and the
    // events refer to it through shared or weak pointers.
    const std::shared_ptr<Document> document(std::move(created));
    documents.addDocument(document);
    // Read before the views are opened, so the activation below goes to the structure that the
    // import left active.
    const std::weak_ptr<Structure> active = document->structures->getActiveStructure();
    for (const std::weak_ptr<Structure>& structure : outcome.structures) {
        services.openSceneView(document, structure);
        postInitialUndoStep(context_->dispatcher, structure);
    }
    if (!active.expired()) {
        // The counts delay the activation: onSetActiveDocument lowers a count above zero and
        // enqueues the event again. With 1 it activates on the second delivery, with 2 on the
        // third, so the structure is activated twice, one delivery apart.
        context_->enqueue<SetActiveDocumentEvent>(SetActiveDocumentEvent{.document = document, .structure = active, .frames = 1});
        context_->enqueue<SetActiveDocumentEvent>(SetActiveDocumentEvent{.document = document, .structure = active, .frames = 2});
    }
    if (!outcome.errorsReport.empty() || !outcome.warningsReport.empty()) {
        // Errors come before warnings with one line break between them: "E" and "W" give "E\nW",
        // while warnings alone give "W" without a leading break.
        std::string remarks = outcome.errorsReport;
        if (!outcome.warningsReport.empty())
            remarks += (remarks.empty() ? "" : "\n") + outcome.warningsReport;
        std::string text =
            fmt::format("The file '{:s}' was loaded with the following remarks:\n\n{:s}", event.path, remarks);
        removeOneTrailingLineBreak(text);
        services.postWarning(text);
    }
}

// ---------------------------------------------------------------------------------------------
// Importing structures into an open document
// ---------------------------------------------------------------------------------------------

void FileEventHandler::onImportStructureFile(ImportStructureFileEvent& event)
{
    ActionServices& services = *context_->services;
    // The strong reference keeps the target document alive during the import, even if it is closed
    // meanwhile.
    const std::shared_ptr<Document> target = event.document.lock();
    if (!target) {
        services.postFatalError("Importing of structures failed, because the target file was not found!");
        return;
    }
    const PendingJobGuard job(services, WindowKind::ImportingPopup);
    std::optional<ScratchImport> imported = importIntoScratch(context_->documents, services, event.path, event.format, ImportKind::Structure);
    if (!imported)
        return;
    // Both references point into `imported`, which must therefore live to the end of the function.
    const std::shared_ptr<Document>& scratch = imported->scratch;
    const ImportOutcome& outcome = imported->outcome;
    if (outcome.failure != ImportFailure::None) {
        // Nothing has been moved at this point, so a failed import leaves the target document
        // unchanged.
        services.postFatalError(
            failureText(fmt::format("The file '{:s}' cannot be opened for reading", event.path), outcome));
        return;
    }
    std::vector<std::weak_ptr<Structure>> moved;
    for (const std::weak_ptr<Structure>& weak : outcome.structures) {
        // Takes the structure out of the scratch list before it enters the target's, so that it
        // never stands in both. Null means the scratch list no longer had it; it is then skipped
        // and not counted.
        std::shared_ptr<Structure> structure = scratch->structures->removeStructure(weak);
        if (!structure)
            continue;
        // A file that brought its own background keeps it.
        if (!hasImportFlag(outcome.flags, ImportFlag::Background))
            applyDefaultBackground(*structure);
        {
            // The list mutex is held just for the search and the insertion and is released before
            // the view is opened.
            StructureList& list = *target->structures;
            std::lock_guard lock(list.listMutex);
            if (std::find(list.structures.begin(), list.structures.end(), structure) == list.structures.end())
                list.structures.push_back(structure);
        }
        moved.push_back(structure);
        services.openSceneView(target, structure);
        // Without a first step the first undo would do nothing and a reset would fail.
        postInitialUndoStep(context_->dispatcher, structure);
    }
    // The target counts as modified only if a structure really arrived; otherwise the user gets a
    // warning and the flag stays as it was.
    if (!moved.empty()) {
        target->modified.store(true);
        addToast(ToastType::Success,
                 moved.size() == 1
                     ? fmt::format("Successfully imported one new structure from file {:s}.", event.path)
                     : fmt::format("Successfully imported {:d} new structures from file {:s}.", moved.size(),
                                   event.path),
                 3000);
    } else {
        addStickyWarning(fmt::format("No structures found in file {:s}.", event.path));
    }
    // Must stay the last step, because it empties `moved`, whose size the messages above use. The
    // scratch document dies on return, while its list lives on for the moved structures.
    retainScratchList(scratch->structures, std::move(moved));
}

// ---------------------------------------------------------------------------------------------
// Importing volumetric data into a structure: the surfaces are copied, the file's structures
// are released.
// ---------------------------------------------------------------------------------------------

namespace {

// A surface as plain values, detached from any registry, so that source and target need not be
// locked together. The optional members tell "not present" from a default value.
struct SurfaceCopy {
    std::optional<std::string> note;
    bool lighting = false;
    Scene::OriginComponent origin;
    Scene::SpatialShiftComponent shift;
    Scene::SurfaceGridSizeComponent size;
    Scene::SurfaceGridVectorsComponent vectors;
    Scene::SurfaceMinMaxValueComponent minMax;
    Scene::SurfaceVolumetricDataComponent data;
    std::optional<Scene::RepeatComponent> repeat;
};

// Copies under the source's shared lock and releases it on return, before addSurfaceCopy locks the
// target. A component the surface lacks leaves the default value in the copy.
SurfaceCopy readSurface(const Structure& source, entt::entity entity)
{
    SurfaceCopy copy;
    std::shared_lock hold(source.lock);
    // Const access creates no component pools, which is what makes the shared lock sufficient.
    const entt::registry& r = source.registry;
    if (const auto* note = r.try_get<Scene::NoteComponent>(entity))
        copy.note = note->note;
    copy.lighting = r.all_of<Scene::EnableLightingComponent>(entity);
    if (const auto* c = r.try_get<Scene::OriginComponent>(entity)) copy.origin = *c;
    if (const auto* c = r.try_get<Scene::SpatialShiftComponent>(entity)) copy.shift = *c;
    if (const auto* c = r.try_get<Scene::SurfaceGridSizeComponent>(entity)) copy.size = *c;
    if (const auto* c = r.try_get<Scene::SurfaceGridVectorsComponent>(entity)) copy.vectors = *c;
    if (const auto* c = r.try_get<Scene::SurfaceMinMaxValueComponent>(entity)) copy.minMax = *c;
    if (const auto* c = r.try_get<Scene::SurfaceVolumetricDataComponent>(entity)) copy.data = *c;
    if (const auto* c = r.try_get<Scene::RepeatComponent>(entity)) copy.repeat = *c;
    return copy;
}

// Creates the copy of one surface in the target and selects it.
void addSurfaceCopy(Structure& target, SurfaceCopy copy)
{
    // The surface is created, and its note and lighting set, without the structure lock held here;
    // the direct registry writes further down take it.
    SurfaceEntity surface = target.surfaceManager.createSurface();
    if (copy.note)
        surface.setNote(*copy.note);
    // The lock ends with the lambda, before setLighting is called. The setter runs only when the
    // new surface differs from the source.
    const bool lighting = [&] {
        std::shared_lock hold(target.lock);
        return target.registry.all_of<Scene::EnableLightingComponent>(surface.entity);
    }();
    if (lighting != copy.lighting)
        surface.setLighting(copy.lighting);
    {
        // All components are replaced within one exclusive hold, so no reader that takes the lock
        // sees a surface with a new grid size and old data.
        std::unique_lock hold(target.lock);
        entt::registry& r = target.registry;
        r.emplace_or_replace<Scene::OriginComponent>(surface.entity, copy.origin);
        r.emplace_or_replace<Scene::SpatialShiftComponent>(surface.entity, copy.shift);
        r.emplace_or_replace<Scene::SurfaceGridSizeComponent>(surface.entity, copy.size);
        r.emplace_or_replace<Scene::SurfaceGridVectorsComponent>(surface.entity, copy.vectors);
        r.emplace_or_replace<Scene::SurfaceMinMaxValueComponent>(surface.entity, copy.minMax);
        // The volumetric data can be large, so it is moved out of the by-value parameter instead
        // of being copied a second time.
        r.emplace_or_replace<Scene::SurfaceVolumetricDataComponent>(surface.entity, std::move(copy.data));
        // Without a repeat in the source, the new surface keeps whatever createSurface gave it.
        if (copy.repeat)
            r.emplace_or_replace<Scene::RepeatComponent>(surface.entity, *copy.repeat);
        // Called after the origin, the shift and the grid are in place and while the lock is still
        // held.
        surface.updateModelMatrix();
        surface.requestUpdate(3);
    }
    // Merely asks for a resort; onImportVolumetricData sorts once after the last surface.
    target.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    target.selection.setSelected(surface.entity, true);
}

} // namespace

// Surfaces are copied by value and their structures stay in the scratch document, which is
// released on return. Unlike in onImportStructureFile, no scratch list has to be retained.
void FileEventHandler::onImportVolumetricData(ImportVolumetricDataEvent& event)
{
    ActionServices& services = *context_->services;
    const std::shared_ptr<Structure> target = event.structure.lock();
    if (!target) {
        services.postFatalError("Importing volumetric data failed, because the target structure was not found!");
        return;
    }
    const PendingJobGuard job(services, WindowKind::ImportingPopup);
    std::optional<ScratchImport> imported = importIntoScratch(context_->documents, services, event.path, event.format, ImportKind::Volumetric);
    if (!imported)
        return;
    const ImportOutcome& outcome = imported->outcome;
    if (outcome.failure != ImportFailure::None) {
        services.postFatalError(failureText(fmt::format("The file '{:s}' cannot be opened", event.path), outcome));
        return;
    }
    // Cleared after the failure check, so a failed import keeps the user's selection.
    // addSurfaceCopy then selects each new surface.
    target->selection.clearSelection();
    std::size_t count = 0;
    for (const std::weak_ptr<Structure>& weak : outcome.structures) {
        const std::shared_ptr<Structure> source = weak.lock();
        if (!source)
            continue;
        // A pending resort is carried out first, so that allSurfaces is up to date when it is
        // read.
        if (source->entityLists.pendingResortLevel() != ResortLevel::None)
            source->entityLists.sortPools();
        const EntityLists::List surfaces = source->entityLists.copyOf(&EntityLists::allSurfaces);
        if (surfaces.empty()) {
            // Reported per structure: one without surfaces gives this message, and the surfaces of
            // the others are still imported.
            services.postFatalError(fmt::format("No volumetric data were found in file '{}'.", event.path));
            continue;
        }
        for (entt::entity entity : surfaces)
            if (source->surfaceManager.isSurface(entity)) {
                addSurfaceCopy(*target, readSurface(*source, entity));
                ++count;
            }
    }
    if (count > 0) {
        // The pools are sorted before the undo step is posted. That one step covers all the
        // surfaces, so an import takes one step in the history; with no surface copied there is
        // neither step nor toast.
        sortPoolsIfRequested(*target);
        postUndoStep(context_->dispatcher, event.structure, SnapshotKind::WholeStructure);
        addToast(ToastType::Success,
                 count == 1 ? fmt::format("Successfully imported one new surface from file {:s}.", event.path)
                            : fmt::format("Successfully imported {:d} new surfaces from file {:s}.", count, event.path),
                 3000);
    }
}

// ---------------------------------------------------------------------------------------------
// Activation and stepping through the open structures
// ---------------------------------------------------------------------------------------------

void FileEventHandler::activateStructure(const std::weak_ptr<Document>& document,
                                         const std::weak_ptr<Structure>& structure, bool show)
{
    // A pair that cannot be made current is logged, and no viewport is opened for it.
    if (!context_->documents.setCurrent(document, structure)) {
        logWarning(LogCategory::App, "Failed to set active structure file!");
        return;
    }
    // An existing viewport is asked for whether or not `show` is set; `show` decides only if a
    // structure without one gets a new view.
    if (!context_->services->requestViewportOpen(structure) && show)
        context_->enqueue<ShowStructureEvent>(ShowStructureEvent{structure});
}

void FileEventHandler::onSetActiveDocument(SetActiveDocumentEvent& event)
{
    // At zero or below the activation takes place; a positive count is a number of deliveries
    // still to wait.
    if (event.frames <= 0) {
        activateStructure(event.document, event.structure, event.show != 0);
        return;
    }
    // Enqueued during its own type's delivery, it waits for the next frame.
    SetActiveDocumentEvent next = event;
    --next.frames;
    context_->enqueue<SetActiveDocumentEvent>(std::move(next));
}

void FileEventHandler::onSelectNextStructure(SelectNextStructureEvent& event)
{
    DocumentList& documents = context_->documents;
    const std::vector<DocumentStructureRef> pairs = documents.allStructures();
    // With fewer than two structures there is nothing to step to.
    if (pairs.size() < 2)
        return;
    const std::weak_ptr<Structure> active = documents.activeStructure();
    if (const std::shared_ptr<Structure> structure = active.lock()) {
        std::unique_lock hold(structure->lock);
        // Clears the hover mark of the structure being left, under its lock.
        getSceneContext(*structure).hoveredEntity = entt::null;
    }
    std::size_t position = pairs.size() - 1;   // not listed: counts as the last
    if (!active.expired())
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (sameOwner(pairs[i].structure, active)) {
                position = i;
                break;
            }
    // Wraps at both ends: of three structures, position 2 steps forward to 0 and position 0 steps
    // back to 2. Zero is handled apart because 0 - 1 would overflow the unsigned type.
    const std::size_t next = event.backwards != 0 ? (position == 0 ? pairs.size() - 1 : position - 1)
                                                  : (position + 1) % pairs.size();
    // With show set, a structure whose viewport is closed is given one when the event is handled.
    context_->enqueue<SetActiveDocumentEvent>(SetActiveDocumentEvent{
        .document = pairs[next].document, .structure = pairs[next].structure, .show = 1});
}

// ---------------------------------------------------------------------------------------------
// Closing files
// ---------------------------------------------------------------------------------------------

void FileEventHandler::onCloseFile(CloseFileEvent& event)
{
    DocumentList& documents = context_->documents;
    const std::shared_ptr<Document> document = event.document.lock();
    if (!document) {
        // The document is already gone; its remaining entry is removed through the expired
        // pointer.
        documents.remove(event.document);
        return;
    }
    // Unless forced, a change in either the document or one of its structures brings up the
    // question. The document then stays open, and this call closes nothing.
    if (event.force == 0 && (document->modified.load() || document->structures->isAnyStructureModified())) {
        context_->services->addWindow(WindowRequest{WindowKind::SaveFileConfirmation, 99, {}, document});
        return;
    }
    const StructureList& list = *document->structures;
    // The viewports are asked to close while the document is still listed. The local strong
    // reference keeps `list` valid throughout.
    for (std::size_t i = 0; i < list.structureCount(); ++i)
        context_->services->requestViewportClose(list.getStructureAt(i));
    documents.remove(document);
}

// ---------------------------------------------------------------------------------------------
// Desktop events
// ---------------------------------------------------------------------------------------------

void FileEventHandler::onOpenUrl(OpenUrlEvent& event)
{
    context_->platform->openWithDesktop(event.target);
}

void FileEventHandler::onOpenManual(OpenManualEvent&)
{
    const std::string fileName = "Quorvin_Manual.pdf";
    // resolve takes this string in and out: on success, reported as 0, it holds the path to open.
    // The plain name is kept apart for the error message.
    std::string resolved = fileName;
    if (appDirectories().resolve(resolved, DirectoryKind::Documentation, LookupMode::UserThenProgram) == 0) {
        context_->platform->openWithDesktop(resolved);
        return;
    }
    context_->services->postFatalError(fmt::format("The Quorvin manual '{:s}' could not be found.", fileName));
}
