#include "ui/mainframe/DocumentSaving.h"

#include <algorithm>  // std::transform
#include <cctype>     // std::tolower
#include <mutex>      // the structure list's mutex

#include "actions/events/FileEvents.h"         // ShowSaveFileDialogEvent
#include "base/AtomicFile.h"               // writeFileAtomically, reportSaveFailure
#include "documents/Document.h"            // Document
#include "io/document/DocumentReaders.h"       // documentToJson, encodeQvn, encodeJqvn
#include "io/import/FormatDescriptor.h"        // the documents' name filters
#include "scene/Structure.h"                   // Structure
#include "scene/StructureList.h"               // StructureList
#include "scene/contexts/StructureContexts.h"  // setStructureModified
#include "history/UndoHistory.h"                // UndoHistory::markSaved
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
        if (structure) {
            setStructureModified(*structure, false);
            // Undo and redo away from this state mark the structure changed again.
            structure->undoHistory->markSaved();
        }
    document.modified = false;
}

// "Quorvin Files (*.qvn)" and "Quorvin JSON Files (*.jqvn)": the import table's filters.
std::string dialogFilterOf(FormatId format)
{
    for (const FormatDescriptor& descriptor : structureFormatTable())
        if (descriptor.id == format)
            return std::string(descriptor.dialogFilter);
    return {};
}

// The document encoding a file name asks for: ".jqvn" JSON text, ".qvn" UBJSON (letter case
// aside); another name takes the chosen filter's, and UBJSON without either.
std::string lowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool asksForJsonText(const std::string& path, const std::string& nameFilter)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".jqvn")
        return true;
    if (extension == ".qvn")
        return false;
    return nameFilter.find("*.jqvn") != std::string::npos;
}

// The user chooses the file; the document is encoded then, in the format the chosen name asks
// for, and the dialog's listener writes it. Only once it is in place does the document belong
// to that file: the next save writes there without asking.
SaveStatus askForFile(MainFrameContext& context, const std::weak_ptr<Document>& target)
{
    SaveFileDialogRequest request;
    request.title = "Save File...";
    request.nameFilters = {dialogFilterOf(kFormatQvn), dialogFilterOf(kFormatJqvn)};
    request.suffixFromFilter = true;
    request.notify = true;
    request.makeBytes = [target](const std::string& path, const std::string& nameFilter, std::vector<char>& bytes) {
        const std::shared_ptr<Document> document = target.lock();
        if (!document)
            return false;   // closed while the dialog was open: nothing to write
        const std::string encoded = encodeDocument(*document, asksForJsonText(path, nameFilter));
        bytes.assign(encoded.begin(), encoded.end());
        return true;
    };
    request.onSaved = [target](const std::string& path) {
        if (const std::shared_ptr<Document> document = target.lock())
            adoptSavedFile(*document, path);
    };
    context.enqueue<ShowSaveFileDialogEvent>(ShowSaveFileDialogEvent{std::move(request)});
    return SaveStatus::AskedForFile;
}

} // namespace

std::string encodeDocument(Document& document, bool jsonText)
{
    const nlohmann::json value = documentToJson(*document.structures);
    return jsonText ? encodeJqvn(value) : encodeQvn(value);
}

void adoptSavedFile(Document& document, const std::string& path)
{
    document.path = std::filesystem::path(path);
    document.pathText = document.path.string();
    document.fileName = document.path.filename().string();
    const std::string extension = lowerExtension(document.path);
    if (extension == ".qvn" || extension == ".jqvn")
        document.format = extension == ".qvn" ? kFormatQvn : kFormatJqvn;
    clearModified(document);
    noteRecentFile(document.path);
}

SaveStatus saveDocumentAs(MainFrameContext& context, const std::weak_ptr<Document>& target)
{
    const std::shared_ptr<Document> document = target.lock();
    if (!document)
        return SaveStatus::NoDocument;
    return askForFile(context, target);
}

SaveStatus saveDocument(MainFrameContext& context, const std::weak_ptr<Document>& target)
{
    const std::shared_ptr<Document> document = target.lock();
    if (!document)
        return SaveStatus::NoDocument;
    const std::string extension = lowerExtension(document->path);
    if (extension != ".qvn" && extension != ".jqvn")
        return askForFile(context, target);   // a new document or a foreign format
    const FileWriteResult written =
        writeFileAtomically(document->path.string(), encodeDocument(*document, extension == ".jqvn"));
    if (!written) {
        reportSaveFailure(written, true);
        return SaveStatus::WriteFailed;
    }
    clearModified(*document);
    noteRecentFile(document->path);
    return SaveStatus::Saved;
}

} // namespace Tolmerand::UI
