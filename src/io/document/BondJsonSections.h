// The "bonds" section (each bond names its atoms by their positions in "atoms") and the
// "bondSettings" section (the thresholds of bond determination).
#pragma once

#include <vector>                     // created atoms

#include "ecs/Entity.h"               // entt::entity
#include "io/document/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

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
