// The "auAtoms" (asymmetric-unit sites) and "atoms" (scene atoms) sections. The position of an
// atom in "atoms" is its identity for every other section of the same object.
#pragma once

#include <array>                      // the paste shift
#include <vector>                     // created atoms

#include "ecs/Entity.h"               // entt::entity
#include "io/document/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class AuAtomsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

class AtomsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// The selected scene atoms, always with Cartesian "xyz".
class SelectedAtomsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Needs a valid periodic cell for a non-empty section (positions come from "abc").
class AuAtomsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
    std::vector<entt::entity> createdAtoms;
};

class AtomsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
    std::vector<entt::entity> createdAtoms;  // element i: the atom of array element i
};

class PastedAtomsJsonReader : public JsonSectionReader
{
public:
    PastedAtomsJsonReader(const nlohmann::json* source, const std::array<double, 3>& shift)
        : JsonSectionReader(source), shift(shift)
    {
    }
    bool execute(Structure& structure) override;
    std::vector<entt::entity> createdAtoms;
    std::array<double, 3> shift;
};

// True when reading the element's flags (entityFlagsFromJson) takes a component away from its
// entity ("hidden" or "lighting" off). Bulk readers make the entities up to such an element
// before its flags are read, so that the storages keep the order one-by-one reading gives them.
bool jsonFlagsRemoveComponents(const nlohmann::json& object);
