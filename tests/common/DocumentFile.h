// Reading a saved document file back as the program opens it, for the tests of saving.
#pragma once

#include "io/document/DocumentReaders.h"  // QvnReader, JqvnReader
#include "scene/Structure.h"
#include "scene/StructureList.h"

#include <filesystem>
#include <fstream>

namespace test_support {

// The atoms of the first structure of a document file, read by the reader of its kind (".jqvn"
// JSON text, else UBJSON); -1 when the file does not open as one.
inline long atomsInDocumentFile(const std::filesystem::path& file, bool jsonText)
{
    std::ifstream in(file, std::ios::binary);
    StructureList list;
    QvnReader binary;
    JqvnReader text;
    DocumentReader& reader = jsonText ? static_cast<DocumentReader&>(text) : binary;
    ImportResult result = reader.read(in, list, file, {});
    if (!result.present() || result.structures().empty())
        return -1;
    return static_cast<long>(result.structures()[0]->atomManager.counter);
}

} // namespace test_support
