// Events that bring documents and structures in: new structures and files, files opened into
// new documents, imports into open ones, the file dialogs and the deferred activation of what
// was loaded. No Qt here: texts are UTF-8.
#pragma once

#include "io/import/FormatDescriptor.h"  // FormatId

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShowingOrder;
struct Document;
class Structure;

// The load form of a file-dialog request.
struct LoadFileDialogRequest
{
    std::string title;                                   // empty: "Load File..."
    std::vector<std::string> nameFilters;                // Qt name filters; empty sets none
    // The whole content of the chosen file; false when the receiver could not use it (the
    // result toast then reports the failure).
    std::function<bool(std::vector<char>)> onLoaded;
    // The chosen path, before it is read; false ends the request as failed.
    std::function<bool(const std::string&)> onChosen;
    bool notify = false;                                 // show the result toast
};

// The save form of a file-dialog request.
struct SaveFileDialogRequest
{
    std::string title;                     // empty: "Save File..."
    std::vector<char> bytes;               // the complete content to write
    std::vector<std::string> nameFilters;
    bool notify = false;
    // After the bytes were written, on the GUI thread, with the chosen file's path (UTF-8):
    // a saved document takes the file over. Empty: nothing follows the write.
    std::function<void(const std::string& path)> onSaved;
    // The selected name filter's first extension is added to a name typed without one, before
    // the dialog asks whether to replace an existing file.
    bool suffixFromFilter = false;
    // Set when the content depends on the choice (a format by the chosen extension or name
    // filter): called on the GUI thread with the chosen path (UTF-8) and name filter, it fills
    // the bytes to write, or answers false when nothing is to be written (reporting why
    // itself). Empty: `bytes` is written as it is.
    std::function<bool(const std::string& path, const std::string& nameFilter, std::vector<char>& bytes)> makeBytes;
};

// Triggered on a thread-pool worker (the file loads there), or enqueued by the
// sidebar's recent-file list and delivered on the GUI thread.
struct OpenFileEvent
{
    std::string path;       // UTF-8
    FormatId format = 0;    // 0: detected from the file
    // Set for the files of one request: the file is shown after the ones before it (its place).
    std::shared_ptr<ShowingOrder> order;
    std::size_t place = 0;
};

struct ShowLoadFileDialogEvent
{
    LoadFileDialogRequest request;
};

struct ShowSaveFileDialogEvent
{
    SaveFileDialogRequest request;
};

// An empty structure in the current document.
struct NewStructureEvent {};
// A new empty document with one empty structure.
struct NewFileEvent {};

// Triggered on a pool worker by the "Import Structure..." dialog's runnable.
struct ImportStructureFileEvent
{
    std::weak_ptr<Document> document;   // the target
    std::string path;
    FormatId format = 0;
};

// Triggered on a pool worker by the "Import Volumetric Data..." dialog's runnable.
struct ImportVolumetricDataEvent
{
    std::weak_ptr<Structure> structure;   // the target
    std::string path;
    FormatId format = 0;
};

struct ShowOpenStructureDialogEvent {};
struct ShowImportStructureDialogEvent { std::weak_ptr<Document> document; };
struct ShowImportVolumetricDataDialogEvent { std::weak_ptr<Structure> structure; };

// Makes the document current and the structure its active one once `frames` reaches 0: each
// delivery with frames > 0 enqueues the event again with one frame less.
struct SetActiveDocumentEvent
{
    std::weak_ptr<Document> document;
    std::weak_ptr<Structure> structure;
    std::int32_t frames = 0;
    std::uint8_t show = 0;   // enqueue ShowStructureEvent when the structure has no viewport
};
