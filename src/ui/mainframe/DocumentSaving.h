// Saving a document: to its own file when it was read from or saved as one of the program's
// documents (".qvn" as UBJSON, ".jqvn" as JSON text), else through the save-file dialog.
#pragma once

#include <cstdint>  // the status
#include <memory>   // std::weak_ptr
#include <string>   // the saved file's path

struct Document;

namespace Tolmerand::UI {

struct MainFrameContext;

enum class SaveStatus : std::uint8_t {
    Saved = 0,          // written; the document and its structures are no longer modified
    AskedForFile = 1,   // the save dialog was requested; nothing written yet
    WriteFailed = 2,    // the file could not be written; the old file is left as it was
    NoDocument = 3,
};
const char* toString(SaveStatus status);

// GUI thread. The bytes go to a temporary file beside the target, which replaces it only once
// they are all on disk, so a failed write never leaves a half-written document; the failure is
// reported to the user with the path and the system's reason.
[[nodiscard]] SaveStatus saveDocument(MainFrameContext& context, const std::weak_ptr<Document>& document);
// The document was written to `path` through the save dialog: it now is that file's (path and
// name) and neither it nor its structures are modified. GUI thread.
void adoptSavedFile(Document& document, const std::string& path);
// The document's bytes: JSON text (".jqvn") or UBJSON (".qvn").
[[nodiscard]] std::string encodeDocument(Document& document, bool jsonText);
// Always asks for the file first; the dialog offers both document forms and writes the one the
// chosen name asks for (".jqvn" JSON text, else UBJSON), atomically. AskedForFile, or NoDocument.
[[nodiscard]] SaveStatus saveDocumentAs(MainFrameContext& context, const std::weak_ptr<Document>& document);

} // namespace Tolmerand::UI
