// Fuzz target of the document readers. The first byte picks the route, the rest is the file:
// 0 ".qvn" (UBJSON), 1 ".jqvn" (JSON text), 2 PNG with an embedded document, 3 the same bytes
// as the ".qvn" chunk of an otherwise valid PNG, 4 clipboard text for Paste and Paste Structure.
// Whatever reads is written back, as saving and copying would, so the writers see hostile
// models too.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "io/document/BoundedJsonParser.h"  // parseBoundedJson
#include "io/document/DocumentReaders.h"    // QvnReader, JqvnReader, encodeQvn
#include "io/document/JsonEncoding.h"       // dumpJson
#include "io/document/StructureJson.h"      // writers, LoadDocumentCommand, PasteJsonCommand
#include "io/import/PngReader.h"            // PngReader, pngCrc32
#include "scene/Structure.h"                // createStructure
#include "scene/StructureList.h"            // StructureList

namespace {

void writeBack(Structure& structure)
{
    structure.entityLists.raiseResortLevel(3);
    structure.entityLists.sortPools();
    nlohmann::json object = nlohmann::json::object();
    (void)StructureJsonWriter(&object).execute(structure);
    nlohmann::json selection;
    (void)SelectionJsonWriter(&selection).execute(structure);
    (void)dumpJson(object);
    (void)encodeQvn(object);
    (void)dumpJson(selection);
}

void readFile(FormatReader& reader, const std::string& bytes)
{
    StructureList list;
    std::istringstream in(bytes);
    ImportResult result = reader.read(in, list, "fuzz", {});
    if (result.present())
        for (auto& structure : result.structures())
            writeBack(*structure);
}

void put32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFFu);
}

std::string chunk(std::string_view type, std::string_view data)
{
    std::string out;
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string typeAndData(type);
    typeAndData.append(data);
    out += typeAndData;
    put32(out, pngCrc32(typeAndData));
    return out;
}

std::string pngAround(std::string_view qvn)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", std::string("\0\0\0\1\0\0\0\1\x08\x02\0\0\0", 13))
           + chunk("IDAT", "x") + chunk("bqVn", qvn) + chunk("IEND", "");
}

// Paste into an empty structure and into one that already holds the text's objects, and Paste
// Structure's merge into a live structure.
void paste(const std::string& text)
{
    nlohmann::json root;
    if (!parseBoundedJson(text, root) || !root.is_object())
        return;
    StructureList list;
    Structure* structure = createStructure(list.creationRecord, "", 0);
    if (structure == nullptr)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        PasteJsonCommand command(&root);
        (void)command.execute(*structure);
        structure->entityLists.raiseResortLevel(3);
        structure->entityLists.sortPools();
    }
    (void)LoadDocumentCommand(&root).execute(*structure);
    writeBack(*structure);
    delete structure;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        QvnReader reader;
        readFile(reader, bytes);
        break;
    }
    case 1: {
        JqvnReader reader;
        readFile(reader, bytes);
        break;
    }
    case 2: {
        PngReader reader;
        readFile(reader, bytes);
        break;
    }
    case 3: {
        PngReader reader;
        readFile(reader, pngAround(bytes));
        break;
    }
    default:
        paste(bytes);
        break;
    }
    return 0;
}
