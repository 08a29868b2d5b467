// Helpers of the object-section tests: loading a structure object from text, the entities of
// one kind, and the written array of one section.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "io/document/DocumentTestSupport.h"
#include "scene/EntityLists.h"

// Null when the load fails.
inline TestStructure loadText(StructureList& list, const std::string& text)
{
    return loadObject(list, nlohmann::json::parse(text));
}

inline EntityLists::List entitiesOf(Structure& structure, const EntityLists::List EntityLists::*list)
{
    refreshLists(structure);
    return structure.entityLists.copyOf(list);
}

// The section `key` of the whole-structure JSON; null when it was not written.
inline nlohmann::json writtenSection(Structure& structure, const char* key)
{
    refreshLists(structure);
    const nlohmann::json object = writeObject(structure);
    auto it = object.find(key);
    return it == object.end() ? nlohmann::json() : *it;
}
