// Document: one open file, or one new file not saved yet, with the structures it holds.
// Owned through std::shared_ptr by the DocumentList; other code keeps weak pointers.
// Layering: documents/ may use history/ and what those use (src/Layers.txt).
#pragma once

#include <atomic>                         // the modified flag, the id counter
#include <cstdint>                        // ids
#include <filesystem>                     // std::filesystem::path
#include <memory>                         // std::shared_ptr, std::unique_ptr
#include <string>                         // path texts

#include "io/import/FormatDescriptor.h"  // FormatId

class Structure;
class StructureList;

struct Document {
    std::int32_t id = 0;              // from the document list's counter; never reused in a run
    FormatId format = 0;              // the format the file was read from; 0 for a new document
    // Set when the scene renderer adds a structure; written and read on different threads.
    std::atomic<bool> modified{false};
    std::shared_ptr<StructureList> structures;   // never empty for a constructed document
    std::filesystem::path path;       // empty for a new document
    std::string pathText;             // the path's native text at creation
    std::string fileName;             // the last path component; empty for a new document

    // The document's own flag, or else whether any of its structures is modified.
    bool isModified() const;
};

// Takes the next id from the counter (atomically, so that file loaders may call it without the
// document list's lock) and fills every field: the structure list with its UUID, creation time,
// creation record and the document service entries. Empty when memory could not be obtained.
std::unique_ptr<Document> createDocument(std::atomic<std::int32_t>& nextDocumentId, const std::filesystem::path& path,
                                         FormatId format);

// A new empty structure (default view and lights) appended to the document, which becomes
// modified; empty when the structure could not be made.
std::weak_ptr<Structure> addNewStructure(Document& document);
