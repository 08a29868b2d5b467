// Structures for the powder pattern benchmark and its peer comparison: a CIF file imported as the
// program does, and the unit cell of a CIF's sites expanded without merging sites that share a
// place (the 7,296 atoms of COD 2104374, whose Al/Cu sites the import keeps one of).
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "scene/PoolResortCommands.h"
#include "kernel/crystal/SymmetryOperation.h"
#include "scene/contexts/UnitCellContext.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

namespace powderbench {

// tests/data/real/cif/<relative> of the source tree (__FILE__ may be relative under ccache).
inline std::string realCifPath(const std::string& relative)
{
    return std::string(QUORVIN_SOURCE_DIR) + "/tests/data/real/cif/" + relative;
}

struct LoadedStructure {
    std::unique_ptr<StructureList> list = std::make_unique<StructureList>();
    std::shared_ptr<Structure> structure;
};

// The file through the program's import driver (readers, unit-cell expansion, post-import steps).
inline LoadedStructure importStructure(const std::string& path)
{
    LoadedStructure out;
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome = importFile(importer, *out.list, path, {}, kFormatDetect, ImportKind::Structure);
    if (outcome.failure == ImportFailure::None && !outcome.structures.empty())
        out.structure = outcome.structures[0].lock();
    if (out.structure)
        sortPoolsIfRequested(*out.structure);
    return out;
}

// A number of a CIF value such as "0.423734(7)"; NaN when there is none.
inline double cifNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const std::size_t esd = text.find('(');
    if (esd != std::string::npos)
        end = text.data() + esd;
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() ? value : std::nan("");
}

// A structure with the file's cell and setting (through the import) whose unit-cell atoms are
// every image of every site of the file's atom_site loop (type, label, x, y, z, …, occupancy as
// its tenth column), sites that share a place included. Enough for the one file it serves; not a
// CIF reader.
inline LoadedStructure expandEverySite(const std::string& path)
{
    LoadedStructure out;
    const LoadedStructure imported = importStructure(path);
    if (!imported.structure)
        return out;
    out.structure = out.list->addNewStructure(StructureCreationFlags::NoDefaults).lock();
    Structure& s = *out.structure;
    std::vector<SymmetryOperation> operations;
    Mat3d orthogonalisation;
    {
        std::shared_lock from(imported.structure->lock);
        std::unique_lock to(s.lock);
        *getUnitCellContext(s) = *getUnitCellContext(*imported.structure);
        operations = getUnitCellContext(s)->spaceGroupData.operations;
        orthogonalisation = getUnitCellContext(s)->cellMatrices.orthogonalisation;
    }

    std::ifstream file(path);
    std::string line;
    bool inSites = false;
    std::vector<Vec3d> images;
    while (std::getline(file, line)) {
        if (line.rfind("_atom_site_type_symbol", 0) == 0)
            inSites = true;
        if (!inSites || line.empty() || line[0] == '_')
            continue;
        if (line.rfind("loop_", 0) == 0 || line[0] == '#')
            break;
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string token; fields >> token;)
            f.push_back(token);
        if (f.size() < 10)
            continue;
        const std::uint8_t element = f[0] == "Ta" ? 73 : f[0] == "Cu" ? 29 : f[0] == "Al" ? 13 : 0;
        const Vec3d p{cifNumber(f[2]), cifNumber(f[3]), cifNumber(f[4])};
        const double occupancy = cifNumber(f[9]);
        // Images of one site within 0.01 Å count once (the rule of the structure files' README).
        images.clear();
        for (const SymmetryOperation& op : operations) {
            const Vec3d q = wrapToUnitCell(transformPoint(op, p));
            const bool seen = std::any_of(images.begin(), images.end(), [&](const Vec3d& known) {
                Vec3d d{q.x - known.x, q.y - known.y, q.z - known.z};
                d = {d.x - std::round(d.x), d.y - std::round(d.y), d.z - std::round(d.z)};
                const Vec3d c = multiplyMatrix3(orthogonalisation, d);
                return c.x * c.x + c.y * c.y + c.z * c.z < 1e-4;
            });
            if (!seen)
                images.push_back(q);
        }
        for (const Vec3d& image : images) {
            const std::array<double, 3> fractional{image.x, image.y, image.z};
            AtomEntity atom = s.atomManager.createAtom(element, fractional, f[1], AtomKind::UnitCellAtom);
            std::unique_lock hold(s.lock);
            const Vec3d c = multiplyMatrix3(orthogonalisation, image);
            atom.setCoordinate({c.x, c.y, c.z});
            atom.setFractionalCoordinate(fractional);
            atom.setOccupancy(static_cast<float>(occupancy));
        }
    }
    sortPoolsIfRequested(s);
    return out;
}

inline std::size_t unitCellAtomCount(Structure& s)
{
    return s.entityLists.copyOf(&EntityLists::allUnitCellAtoms).size();
}

} // namespace powderbench
