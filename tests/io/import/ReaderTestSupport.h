// Runs any reader on a text as the import driver would, with read-outs of the result.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scene/PoolResortCommands.h"
#include "io/import/FormatReader.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

// Binary mode keeps line ends and bytes such as 0x1a as they are in the file. A file that cannot
// be opened gives an empty string, so a caller has to check for that itself.
inline std::string readFixture(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the text in the constructor and keeps the reader, so that its errors, warnings and flags
// can still be queried afterwards.
template <class Reader>
struct ReaderRun
{
    StructureList list;
    Reader reader;
    ImportResult result;

    explicit ReaderRun(const std::string& text, const std::string& path = "test")
    {
        std::istringstream in(text);
        result = reader.read(in, list, path, {});
    }

    bool ok() const { return result.present(); }
    std::size_t count() const { return result.present() ? result.structures().size() : 0; }
    // Does not check the index or the success of the read; name(), code(), atoms() and sites() go
    // through here, so assert ok() first.
    Structure& at(std::size_t i = 0) { return *result.structures()[i]; }
    std::string name(std::size_t i = 0) { return getSceneContext(at(i)).name; }
    unsigned code(std::size_t i = 0) { return getUnitCellContext(at(i))->spaceGroupData.code; }
    std::string firstError() const { return reader.errors().empty() ? std::string() : reader.errors().front(); }
    std::string firstWarning() const { return reader.warnings().empty() ? std::string() : reader.warnings().front(); }

    std::vector<AtomEntity> atoms(EntityLists::List EntityLists::*list = &EntityLists::allAtoms, std::size_t i = 0)
    {
        Structure& s = at(i);
        // Any requested sort is done before the list is copied, so the atoms come in the settled
        // order.
        sortPoolsIfRequested(s);
        std::vector<AtomEntity> out;
        for (entt::entity e : s.entityLists.copyOf(list))
            out.emplace_back(&s, e);
        return out;
    }
    std::vector<AtomEntity> sites(std::size_t i = 0) { return atoms(&EntityLists::allAsymmetricUnitAtoms, i); }
};
