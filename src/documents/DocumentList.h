// DocumentList: the only owner of the open documents, in creation order, with the next
// document id and the current document. Lives in the process context and outlives every pass
// of the restart loop. Called from the GUI thread, file-loading workers and the renderer's
// end-of-frame step.
//
// Every operation takes the list's lock exclusively (also the queries) and answers copies: weak
// pointers and entry vectors that callers lock after the lock is released. Lock order: this lock
// before a document's structure-list mutex. The lock is not recursive: no operation may be called
// from a thread that holds it.
#pragma once

#include <atomic>               // the id counter
#include <cstdint>              // ids
#include <filesystem>           // paths
#include <functional>           // forEachStructure
#include <memory>               // std::shared_ptr, std::weak_ptr
#include <shared_mutex>         // the list's lock
#include <string>               // entry texts
#include <vector>               // documents, results

#include "documents/Document.h"  // Document, FormatId

class Structure;

// One element of structureEntries.
struct DocumentEntry {
    std::int32_t id = 0;
    std::string pathText;
    std::string fileName;
    std::weak_ptr<Document> document;
    bool modified = false;   // the document's own flag, or any of its structures modified
};

// One element of allStructures.
struct DocumentStructureRef {
    std::weak_ptr<Document> document;
    std::weak_ptr<Structure> structure;
};

class DocumentList {
public:
    DocumentList() = default;
    DocumentList(const DocumentList&) = delete;
    DocumentList& operator=(const DocumentList&) = delete;

    // A new document with an empty path and format 0, appended (it does not become current);
    // empty when it could not be created.
    std::weak_ptr<Document> addDocument();
    // Appends a document made with createDocument (by the file-open listener after the import).
    std::weak_ptr<Document> addDocument(std::shared_ptr<Document> document);
    // createDocument with this list's id counter; needs no lock of the list.
    std::unique_ptr<Document> createDocument(const std::filesystem::path& path, FormatId format);

    // current := document (also when empty or expired); then, when the document is alive, makes the
    // structure its active one and answers that result; false for an empty or expired document.
    bool setCurrent(const std::weak_ptr<Document>& document, const std::weak_ptr<Structure>& structure);
    std::weak_ptr<Document> currentDocument();
    // The current document's active structure; empty when there is none.
    std::weak_ptr<Structure> activeStructure();
    // The first document holding the same structure (same owner); empty when none or expired.
    std::weak_ptr<Document> findDocumentOf(const std::weak_ptr<Structure>& structure);
    // Removes the document (the others keep their order); current is not changed.
    void remove(const std::weak_ptr<Document>& document);
    std::vector<DocumentStructureRef> allStructures();
    std::vector<DocumentEntry> structureEntries();
    // Whether any document has unsaved changes: its own flag, or any of its structures modified.
    bool hasUnsavedChanges();
    bool hasStructures();
    // Calls fn once for every structure of every document, in order. The structures are collected
    // under the locks and fn runs after both are released, holding each structure alive for its
    // call: fn may lock the structure, and a thread holding a structure lock may use this list
    // meanwhile, without a lock-order inversion.
    void forEachStructure(const std::function<void(std::weak_ptr<Structure>)>& fn);

private:
    std::shared_mutex lock_;
    std::atomic<std::int32_t> nextDocumentId_{0};
    std::vector<std::shared_ptr<Document>> documents_;
    std::weak_ptr<Document> current_;
};
