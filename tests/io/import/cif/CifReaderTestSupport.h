// Runs the CIF reader on a text, as the import driver would, and offers read-outs of the result.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "io/import/cif/CifReader.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"
#include "scene/PoolResortCommands.h"

struct CifRun
{
    StructureList list;
    CifReader reader;
    ImportResult result;

    explicit CifRun(const std::string& text)
    {
        std::istringstream in(text);
        result = reader.read(in, list, "test.cif", {});
    }

    std::size_t count() const { return result.present() ? result.structures().size() : 0; }
    Structure& at(std::size_t i) { return *result.structures()[i]; }
    std::string name(std::size_t i) { return getSceneContext(at(i)).name; }
    unsigned code(std::size_t i) { return getUnitCellContext(at(i))->spaceGroupData.code; }

    std::vector<AtomEntity> sites(std::size_t i)
    {
        Structure& s = at(i);
        sortPoolsIfRequested(s);
        std::vector<AtomEntity> atoms;
        for (entt::entity e : s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms))
            atoms.emplace_back(&s, e);
        return atoms;
    }

    bool hasError(const std::string& message) const
    {
        for (const std::string& e : reader.errors())
            if (e == message)
                return true;
        return false;
    }
    bool hasWarning(const std::string& message) const
    {
        for (const std::string& w : reader.warnings())
            if (w == message)
                return true;
        return false;
    }
};

// A minimal valid block around the given lines: cubic P 1 cell of 5 Å.
inline std::string cifBlock(const std::string& name, const std::string& body)
{
    return "data_" + name + "\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n" + body;
}

inline std::string atomLoop(const std::string& rows)
{
    return "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
           "_atom_site_fract_z\n" + rows;
}

// An atom-site loop of label and coordinates, followed by `rest`: further tag lines, then rows.
inline std::string labelLoop(const std::string& rest)
{
    return "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n" + rest;
}
