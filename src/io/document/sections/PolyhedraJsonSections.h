// The "polyhedra" section: coordination polyhedra as absolute vertex positions, position, face
// and edge style and the centre atom, named by its place in the "atoms" array of the same
// object. The hull is not stored; the readers rebuild it from the vertices.
#pragma once

#include <array>                      // the paste shift
#include <vector>                     // created atoms

#include "ecs/Entity.h"               // entt::entity
#include "io/document/sections/JsonSection.h"  // JsonSectionWriter, JsonSectionReader

class PolyhedraJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;  // false (nothing written) without polyhedra
};

// Centre atoms by their place among the selected atoms: an unselected centre is not written.
class SelectedPolyhedraJsonWriter : public JsonSectionWriter
{
public:
    using JsonSectionWriter::JsonSectionWriter;
    bool execute(Structure& structure) override;
};

// `atoms`: the created-atoms vector of the atoms reader of the same run.
class PolyhedraJsonReader : public JsonSectionReader
{
public:
    PolyhedraJsonReader(const nlohmann::json* source, const std::vector<entt::entity>* atoms)
        : JsonSectionReader(source), atoms(atoms)
    {
    }
    bool execute(Structure& structure) override;
    const std::vector<entt::entity>* atoms;
};

// As PolyhedraJsonReader, with the paste shift (Å) added to the position and every vertex.
class PastedPolyhedraJsonReader : public JsonSectionReader
{
public:
    PastedPolyhedraJsonReader(const nlohmann::json* source, const std::vector<entt::entity>* atoms,
        const std::array<double, 3>& shift)
        : JsonSectionReader(source), atoms(atoms), shift(shift)
    {
    }
    bool execute(Structure& structure) override;
    const std::vector<entt::entity>* atoms;
    std::array<double, 3> shift;
};
