#include "ui/mainframe/DocumentSaving.h"

#include <mutex>  // the structure list's mutex

#include "actions/events/FileEvents.h"         // ShowSaveFileDialogEvent
#include "app/documents/Document.h"            // Document
#include "io/document/DocumentReaders.h"       // documentToJson, encodeQvn, encodeJqvn
#include "scene/Structure.h"                   // Structure
#include "scene/StructureList.h"               // StructureList
#include "scene/contexts/StructureContexts.h"  // setStructureModified
#include "settings/JsonFile.h"                 // writeTextFileAtomically
#include "settings/RendererSettings.h"         // rendererSettings().recentFiles
#include "ui/mainframe/MainFrameContext.h"     // MainFrameContext

namespace Tolmerand::UI {

const char* toString(SaveStatus status)
{
    switch (status) {
    case SaveStatus::Saved: return "Saved";
    case SaveStatus::AskedForFile: return "AskedForFile";
    case SaveStatus::WriteFailed: return "WriteFailed";
    case SaveStatus::NoDocument: return "NoDocument";
    }
    return "Unknown";
}

namespace {

// A saved document is a recent file as much as an opened one.
void noteRecentFile(const std::filesystem::path& path)
{
    rendererSettings().recentFiles.add(path.string());
}

void clearModified(Document& document)
{
    std::vector<std::shared_ptr<Structure>> structures;
    {
        std::lock_guard lock(document.structures->listMutex);
        structures = document.structures->structures;
    }
    for (const std::shared_ptr<Structure>& structure : structures)
        if (structure)
            setStructureModified(*structure, false);
    document.modified = false;
}

// The user chooses the file; the dialog's listener writes the bytes, and the document then
// belongs to that file: the next save writes there without asking.
SaveStatus askForFile(MainFrameContext& context, const std::weak_ptr<Document>& target, const nlohmann::json& value)
{
    SaveFileDialogRequest request;
    request.title = "Save File...";
    const std::string bytes = encodeQvn(value);
    request.bytes.assign(bytes.begin(), bytes.end());
    request.nameFilters = {"Quorvin Files (*.qvn)"};
    request.notify = true;
    request.onSaved = [target](const std::string& path) {
        if (const std::shared_ptr<Document> document = target.lock())
            adoptSavedFile(*document, path);
    };
    context.enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{std::move(request)});
    return SaveStatus::AskedForFile;
}

} // namespace

void adoptSavedFile(Document& document, const std::string& path)
{
    document.path = std::filesystem::path(path);
    document.pathText = document.path.string();
    document.fileName = document.path.filename().string();
    clearModified(document);
    noteRecentFile(document.path);
}

SaveStatus saveDocumentAs(MainFrameContext& context, const std::weak_ptr<Document>& target)
{
    const std::shared_ptr<Document> document = target.lock();
    if (!document)
        return SaveStatus::NoDocument;
    return askForFile(context, target, documentToJson(*document->structures));
}

SaveStatus saveDocument(MainFrameContext& context, const std::weak_ptr<Document>& target)
{
    const std::shared_ptr<Document> document = target.lock();
    if (!document)
        return SaveStatus::NoDocument;
    const std::string extension = document->path.extension().string();
    const bool binary = extension == ".qvn";
    const bool text = extension == ".jqvn";
    const nlohmann::json value = documentToJson(*document->structures);
    if (!binary && !text)
        return askForFile(context, target, value);   // a new document or a foreign format
    if (!writeTextFileAtomically(document->path.string(), binary ? encodeQvn(value) : encodeJqvn(value)))
        return SaveStatus::WriteFailed;
    clearModified(*document);
    noteRecentFile(document->path);
    return SaveStatus::Saved;
}

} // namespace Tolmerand::UI
