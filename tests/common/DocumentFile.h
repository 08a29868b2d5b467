// Reading a saved document file back as the program opens it, for the tests of saving.
#pragma once

#include "io/document/DocumentReaders.h"  // QvnReader, JqvnReader
#include "scene/Structure.h"
#include "scene/StructureList.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

namespace test_support {

// The first structure of a document file with the list that holds it.
struct DocumentFileStructure {
    StructureList list;
    StructurePtr structure;
};

// Reads a document file by the reader of its kind (".jqvn" JSON text, else UBJSON); the
// structure is null when the file does not open as one.
inline std::unique_ptr<DocumentFileStructure> readDocumentFile(const std::filesystem::path& file, bool jsonText)
{
    auto out = std::make_unique<DocumentFileStructure>();
    std::ifstream in(file, std::ios::binary);
    QvnReader binary;
    JqvnReader text;
    DocumentReader& reader = jsonText ? static_cast<DocumentReader&>(text) : binary;
    ImportResult result = reader.read(in, out->list, file, {});
    if (result.present() && !result.structures().empty())
        out->structure = std::move(result.structures()[0]);
    return out;
}

// The atoms of the first structure of a document file; -1 when the file does not open as one.
inline long atomsInDocumentFile(const std::filesystem::path& file, bool jsonText)
{
    const std::unique_ptr<DocumentFileStructure> read = readDocumentFile(file, jsonText);
    return read->structure ? static_cast<long>(read->structure->atomManager.counter) : -1;
}

} // namespace test_support
