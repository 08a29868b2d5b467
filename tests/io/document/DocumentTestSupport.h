// Helpers of the document tests: a document with its structures, loading a structure object,
// and bringing the derived entity lists up to date before writing.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "io/document/StructureJson.h"
#include "scene/Structure.h"
#include "scene/StructureList.h"

inline std::string readTestFile(const std::string& name)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/document/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct OwnedStructure
{
    void operator()(Structure* s) const { delete s; }
};
using TestStructure = std::unique_ptr<Structure, OwnedStructure>;

inline TestStructure makeTestStructure(StructureList& list,
                                       StructureCreationFlags flags = StructureCreationFlags::NoDefaults)
{
    return TestStructure(createStructure(list.creationRecord, "", flags));
}

inline void refreshLists(Structure& structure)
{
    structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    structure.entityLists.sortPools();
}

// Loads one structure object into a fresh structure; null when the load fails.
inline TestStructure loadObject(StructureList& list, const nlohmann::json& object)
{
    TestStructure structure = makeTestStructure(list);
    if (!LoadDocumentCommand(&object).execute(*structure))
        return nullptr;
    refreshLists(*structure);
    return structure;
}

inline nlohmann::json writeObject(Structure& structure)
{
    nlohmann::json object = nlohmann::json::object();
    (void)StructureJsonWriter(&object).execute(structure);
    return object;
}

// The structure as written, for comparing two reads. A structure without a creation time is
// stamped as it is read, and two reads may fall in different seconds: a stamp that did not come
// from the file (one not beginning with `fileStamp`; every stamp when it is empty) is left out.
inline nlohmann::json writeObjectForComparison(Structure& structure, const std::string& fileStamp = {})
{
    nlohmann::json object = writeObject(structure);
    if (object.contains("scene") && object["scene"].is_object()) {
        const std::string created = object["scene"].value("created", "");
        if (fileStamp.empty() || created.rfind(fileStamp, 0) != 0)
            object["scene"].erase("created");
    }
    return object;
}
