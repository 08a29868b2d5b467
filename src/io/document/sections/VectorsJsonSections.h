// The "vectors" section: arrows with position, direction ("directon", spelt so in every
// document), length, an optional style of their own and an optional parent atom, named by its
// place in the "atoms" array of the same object.
#pragma once

#include <array>                      // the paste shift
#include <vector>                     // created atoms

#include "ecs/Entity.h"               // entt::entity
#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class VectorsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without vectors
};

// Parent atoms by their place among the selected atoms: an unselected parent is not written.
class SelectedVectorsJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// `atoms`: the created-atoms vector of the atoms reader of the same run.
class VectorsJsonReader : public JsonSectionReader
{
public:
    VectorsJsonReader(const nlohmann::json* source, const std::vector<entt::entity>* atoms)
        : JsonSectionReader(source), atoms(atoms)
    {
    }
    bool execute(Structure& structure) override;
    const std::vector<entt::entity>* atoms;
};

// As VectorsJsonReader, with the paste shift (Å) added to the position.
class PastedVectorsJsonReader : public JsonSectionReader
{
public:
    PastedVectorsJsonReader(const nlohmann::json* source, const std::vector<entt::entity>* atoms,
        const std::array<double, 3>& shift)
        : JsonSectionReader(source), atoms(atoms), shift(shift)
    {
    }
    bool execute(Structure& structure) override;
    const std::vector<entt::entity>* atoms;
    std::array<double, 3> shift;
};
