// Fuzz target of the document readers. The first byte picks the route, the rest is the file:
// 0 ".qvn" (UBJSON), 1 ".jqvn" (JSON text), 2 PNG with an embedded document, 3 the same bytes
// as the ".qvn" chunk of an otherwise valid PNG, 4 clipboard text for Paste and Paste Structure.
// Whatever reads is written back, as saving and copying would, so the writers see hostile
// models too. A document read while its "atoms" and "bonds" stream must equal the same document
// read from its whole DOM, and the own JSON text parser must agree with the library's; a
// difference aborts, so the fuzzer reports it.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "io/document/BoundedJsonParser.h"  // parseBoundedJson
#include "io/document/DocumentReaders.h"    // QvnReader, JqvnReader, encodeQvn
#include "scene/JsonEncoding.h"             // dumpJson
#include "io/document/StructureJson.h"      // writers, LoadDocumentCommand, PasteJsonCommand
#include "io/import/PngReader.h"            // PngReader, pngCrc32
#include "scene/TimeStamp.h"                // formatUtcTimeStamp
#include "scene/Structure.h"                // createStructure
#include "scene/StructureList.h"            // StructureList

namespace {

void writeBack(Structure& structure)
{
    structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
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

// The written text of every structure a read made, or "failed: <message>".
std::vector<std::string> outcome(DocumentReader& reader, ImportResult result)
{
    std::vector<std::string> out;
    if (!result.present()) {
        out.push_back("failed: " + (reader.errors().empty() ? std::string() : reader.errors().front()));
        return out;
    }
    for (auto& structure : result.structures()) {
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        structure->entityLists.sortPools();
        nlohmann::json object = nlohmann::json::object();
        (void)StructureJsonWriter(&object).execute(*structure);
        out.push_back(dumpJson(object));
    }
    return out;
}

// The clock the stamps are taken from (std::time may read a coarser clock that lags it).
std::time_t now()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// A structure the file gives no creation time is stamped with the clock's when it is made, so
// the two reads may stamp different seconds: every stamp of the seconds from `start` to now is
// masked in both before the comparison.
void maskStampsSince(std::time_t start, std::vector<std::string>& first, std::vector<std::string>& second)
{
    const std::time_t end = now();
    for (std::time_t t = start; t <= end; ++t) {
        const std::string stamp = formatUtcTimeStamp(t);
        for (std::vector<std::string>* texts : {&first, &second})
            for (std::string& text : *texts)
                for (std::size_t at = text.find(stamp); at != std::string::npos; at = text.find(stamp, at))
                    text.replace(at, stamp.size(), "(now)");
    }
}

// Streamed read against the whole-DOM read of the same decoded document.
void compareWithWholeRead(DocumentReader& streamedReader, DocumentReader& wholeReader, const std::string& bytes,
    const nlohmann::json& root)
{
    const std::time_t start = now();   // before the lists, which stamp their creation
    StructureList streamedList, wholeList;
    std::istringstream in(bytes);
    std::vector<std::string> streamed = outcome(streamedReader, streamedReader.read(in, streamedList, "fuzz", {}));
    if (root.is_discarded())
        return;  // only the streamed read ran; its failure is checked by the sweep's messages
    std::vector<std::string> whole = outcome(wholeReader, wholeReader.readRoot(root, wholeList));
    maskStampsSince(start, streamed, whole);
    if (streamed != whole)
        std::abort();
}

// The own JSON text parser against the library's (which has no depth bound: deep texts are left
// out; and it takes a NUL byte after a value for the end of the text, where the own parser
// refuses the NUL as any other character after the value: texts with a NUL are left out too).
void compareWithLibraryParser(const std::string& text)
{
    nlohmann::json own;
    const bool ok = parseBoundedJson(text, own);
    if (std::count(text.begin(), text.end(), '[') + std::count(text.begin(), text.end(), '{') >= 256
        || text.find('\0') != std::string::npos)
        return;
    const nlohmann::json library = nlohmann::json::parse(text, nullptr, false);
    if (ok == library.is_discarded() || (ok && own.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                                                  != library.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        std::abort();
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
    Structure* structure = createStructure(list.creationRecord, "", StructureCreationFlags::None);
    if (structure == nullptr)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        PasteJsonCommand command(&root);
        (void)command.execute(*structure);
        structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
        structure->entityLists.sortPools();
    }
    (void)LoadDocumentCommand(&root).execute(*structure);
    writeBack(*structure);
    delete structure;
}

}  // namespace

// The PNG reader reads its embedded document through the reader the document layer registers,
// as at the program's start-up.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    registerDocumentReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 5) {
    case 0: {
        QvnReader reader;
        readFile(reader, bytes);
        nlohmann::json root;
        (void)parseBoundedUbjson(bytes, root);
        QvnReader streamed, whole;
        compareWithWholeRead(streamed, whole, bytes, root);
        break;
    }
    case 1: {
        JqvnReader reader;
        readFile(reader, bytes);
        compareWithLibraryParser(bytes);
        nlohmann::json root;
        (void)parseBoundedJson(bytes, root);
        JqvnReader streamed, whole;
        compareWithWholeRead(streamed, whole, bytes, root);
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
