// The "auAtoms" (asymmetric-unit sites) and "atoms" (scene atoms) sections. The position of an
// atom in "atoms" is its identity for every other section of the same object.
#pragma once

#include <array>                      // the paste shift, positions
#include <cstdint>                    // record fields
#include <vector>                     // created atoms, records

#include "ecs/Entity.h"               // entt::entity
#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader
#include "scene/atoms/AtomComponents.h"     // Scene::AtomDisorderComponent
#include "settings/Color.h"           // ColorRgba

// The keys every atom reader shares, read from one element.
struct AtomFields
{
    ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
    float radius = 1.0f;
    int style = 0;
    int z = 0;
    std::int8_t oxidation = 0;
    std::uint8_t hybrid = 0;
    std::uint8_t attH = 0;
    float nuclear = 0, electronic = 0, total = 0, occupancy = 1;
    int ellipsoidCount = 0;  // 0 none, 1 or 6 values
    double uij[6] = {0, 0, 0, 0, 0, 0};
    Scene::AtomDisorderComponent disorder;   // an empty group: none
    bool broughtIntoRange = false;   // a value beyond what can be shown (a radius of 1e30) was bounded
};

// One element of "atoms" read without the structure: what making its atom needs, whichever way
// the cell later says its position is given. Documents are decoded into these element by
// element, so the elements' JSON never has to exist all at once.
struct AtomRecord
{
    AtomFields f;
    std::array<double, 3> abc{}, xyz{};
    std::int64_t symOp = 0;
    std::uint32_t idAU = 0;
    bool isObject = false, fieldsRead = false, hasSymOp = false, symOpInteger = false, abcRead = false,
         xyzRead = false;
    nlohmann::json marks;  // tag, note and the flag keys it has (entityFlagsFromJson); null if none

    // No cell can make this element readable: the section fails at it.
    bool unusable() const { return !isObject || !fieldsRead || (!xyzRead && !(symOpInteger && abcRead)); }
};

AtomRecord atomRecordFromJson(const nlohmann::json& element);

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
    bool broughtIntoRange = false;  // an element had a value beyond what can be shown, now bounded
};

class AtomsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
    std::vector<entt::entity> createdAtoms;  // element i: the atom of array element i
    bool broughtIntoRange = false;  // an element had a value beyond what can be shown, now bounded
    // When set, the section's elements as records (the source's "atoms" key is then not read).
    const std::vector<AtomRecord>* records = nullptr;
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
