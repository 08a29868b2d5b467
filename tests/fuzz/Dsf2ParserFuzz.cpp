// Fuzz target of the Diamond record parsers. The first byte picks the route, the rest are the
// record bytes after the file header: even, a Diamond 2 file (records, then its structure);
// odd, a Diamond document. What reads is written back as a document would be.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "scene/JsonEncoding.h"         // dumpJson
#include "io/document/StructureJson.h"  // StructureJsonWriter
#include "io/import/diamond/DiamondReader.h"    // DiamondReader, parseDiamondDocument
#include "io/import/diamond/Dsf2Parser.h"       // parseDsf2
#include "scene/Structure.h"            // Structure
#include "scene/StructureList.h"        // StructureList

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    StructureList list;
    const bool document = (data[0] & 1u) != 0;
    DiamondReader reader(document ? DiamondFileKind::Document : DiamondFileKind::Dsf2);
    ImportResult result =
        document ? parseDiamondDocument(reader, list, bytes) : parseDsf2(reader, list.creationRecord, bytes);
    if (result.present())
        for (auto& structure : result.structures()) {
            structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
            structure->entityLists.sortPools();
            nlohmann::json object = nlohmann::json::object();
            (void)StructureJsonWriter(&object).execute(*structure);
            (void)dumpJson(object);
        }
    return 0;
}
