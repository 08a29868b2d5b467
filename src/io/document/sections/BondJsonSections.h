// The "bonds" section (each bond names its atoms by their positions in "atoms") and the
// "bondSettings" section (the thresholds of bond determination).
#pragma once

#include <cstdint>                    // record fields
#include <vector>                     // created atoms, records

#include "ecs/Entity.h"               // entt::entity
#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader
#include "settings/atomic/BondDesignRules.h" // BondDesign

// One element of "bonds" read without the structure (documents are decoded into these element
// by element).
struct BondRecord
{
    std::int64_t i = 0, j = 0;  // positions in "atoms", saturated
    BondDesign design;
    std::uint8_t type = 1;
    bool isObject = false, pairRead = false, designRead = false;
    nlohmann::json marks;  // tag, note and the flag keys it has (entityFlagsFromJson); null if none

    // The section fails at this element whatever the atoms are.
    bool unusable() const { return !isObject || !pairRead; }
};

BondRecord bondRecordFromJson(const nlohmann::json& element);

class BondsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Selected bonds whose two atoms are both selected, positions in the selected-atom list.
class SelectedBondsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Load and paste alike; `atoms` is the created-atoms vector of the atoms reader of the run.
class BondsJsonReader : public JsonSectionReader
{
public:
    BondsJsonReader(const nlohmann::json* source, const std::vector<entt::entity>* atoms)
        : JsonSectionReader(source), atoms(atoms)
    {
    }
    bool execute(Structure& structure) override;
    const std::vector<entt::entity>* atoms;
    // When set, the section's elements as records (the source's "bonds" key is then not read).
    const std::vector<BondRecord>* records = nullptr;
};

class BondSettingsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// Resets the settings to the document's defaults first, whether or not the key is present.
class BondSettingsJsonReader : public JsonSectionReader
{
public:
    using JsonSectionReader::JsonSectionReader;
    bool execute(Structure& structure) override;
};
