// The two families of structure-JSON section commands: a writer sets one key of its target
// object from the structure, a reader looks its key up in a read-only source and fills the
// structure. An absent key is no error for a reader; a malformed one answers false.
//
// Locking: a writer reads the registry directly and expects its caller to hold the structure
// lock shared (the structure lock does not nest, so writers take no hold of their own and call
// no locking accessor). A reader must run with no structure lock held: the creation calls and
// flag setters it uses take the lock per call.
#pragma once

#include <vector>                    // entity lists

#include <nlohmann/json.hpp>         // nlohmann::json

#include "scene/StructureCommand.h"    // StructureCommand
#include "ecs/Entity.h"                // entt::entity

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

// The member of an object, or null when it is absent.
inline const nlohmann::json* jsonMember(const nlohmann::json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The frame of every list section writer: one object per entity, built by `build(entity)`, stored
// under `key`. An empty list writes nothing and answers false.
template<typename Build>
bool writeEntityArray(nlohmann::json& target, const char* key, const std::vector<entt::entity>& entities, Build&& build)
{
    if (entities.empty())
        return false;
    nlohmann::json list = nlohmann::json::array();
    list.get_ref<nlohmann::json::array_t&>().reserve(entities.size());
    for (entt::entity entity : entities)
        list.push_back(build(entity));
    target[key] = std::move(list);
    return true;
}

// The frame of every list section reader: an absent section is no error, one that is no array
// is; each element must be an object that `readOne(element)` accepts. Stops at the first refusal;
// what earlier elements created stays.
template<typename ReadOne>
bool readEntityArray(const nlohmann::json* section, ReadOne&& readOne)
{
    if (section == nullptr)
        return true;
    if (!section->is_array())
        return false;
    for (const nlohmann::json& element : *section)
        if (!element.is_object() || !readOne(element))
            return false;
    return true;
}
