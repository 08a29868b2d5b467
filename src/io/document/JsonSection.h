// The two families of structure-JSON section commands: a writer sets one key of its target
// object from the structure, a reader looks its key up in a read-only source and fills the
// structure. An absent key is no error for a reader; a malformed one answers false.
//
// Locking: a writer reads the registry directly and expects its caller to hold the structure
// lock shared (the structure lock does not nest, so writers take no hold of their own and call
// no locking accessor). A reader must run with no structure lock held: the creation calls and
// flag setters it uses take the lock per call.
#pragma once

#include <nlohmann/json.hpp>         // nlohmann::json

#include "crystal/StructureCommand.h"  // StructureCommand

class JsonSectionWriter : public StructureCommand
{
public:
    explicit JsonSectionWriter(nlohmann::json* target) : target(target) {}
    nlohmann::json* target;
};

class JsonSectionReader : public StructureCommand
{
public:
    explicit JsonSectionReader(const nlohmann::json* source) : source(source) {}
    // The section's value, or null when the key is absent or the source is no object.
    const nlohmann::json* find(const char* key) const
    {
        if (source == nullptr || !source->is_object())
            return nullptr;
        auto it = source->find(key);
        return it == source->end() ? nullptr : &*it;
    }
    const nlohmann::json* source;
};
