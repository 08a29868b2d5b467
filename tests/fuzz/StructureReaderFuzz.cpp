// Fuzz target of the structure and grid readers. The first byte picks the reader, the rest is the
// file, read as the import driver reads it: 0 CIF, 1 SHELX, 2 VASP, 3 XYZ, 4 PowderCell, 5 COSMOS,
// 6 Turbomole, 7 Diamond 2, 8 Diamond document, 9 Gaussian cube, 10 PLT text, 11 binary PLT,
// 12 ORCA 3D. The pools of every structure read are sorted, as the first display would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "io/import/volumetric/BinaryPltReader.h"   // BinaryPltReader
#include "io/import/cif/CifReader.h"         // CifReader
#include "io/import/cosmos/CosmosReader.h"      // CosmosReader
#include "io/import/volumetric/CubeReader.h"        // CubeReader
#include "io/import/diamond/DiamondReader.h"     // DiamondReader
#include "io/import/volumetric/Orca3dReader.h"      // Orca3dReader
#include "io/import/volumetric/PltReader.h"         // PltReader
#include "io/import/PowderCellReader.h"  // PowderCellReader
#include "io/import/ShelxReader.h"       // ShelxReader
#include "io/import/TurbomoleReader.h"   // TurbomoleReader
#include "io/import/VaspReader.h"        // VaspReader
#include "io/import/XyzReader.h"         // XyzReader
#include "scene/Structure.h"             // Structure
#include "scene/StructureList.h"         // StructureList

namespace {

std::unique_ptr<FormatReader> readerFor(std::uint8_t route)
{
    switch (route % 13) {
    case 0: return std::make_unique<CifReader>();
    case 1: return std::make_unique<ShelxReader>();
    case 2: return std::make_unique<VaspReader>();
    case 3: return std::make_unique<XyzReader>();
    case 4: return std::make_unique<PowderCellReader>();
    case 5: return std::make_unique<CosmosReader>();
    case 6: return std::make_unique<TurbomoleReader>();
    case 7: return std::make_unique<DiamondReader>(DiamondFileKind::Dsf2);
    case 8: return std::make_unique<DiamondReader>(DiamondFileKind::Document);
    case 9: return std::make_unique<CubeReader>();
    case 10: return std::make_unique<PltReader>();
    case 11: return std::make_unique<BinaryPltReader>();
    default: return std::make_unique<Orca3dReader>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::unique_ptr<FormatReader> reader = readerFor(data[0]);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    StructureList list;
    // The VASP reader names the grid's quantity after the file; the others ignore the path.
    ImportResult result = reader->read(in, list, "CHGCAR", {});
    if (result.present())
        for (auto& structure : result.structures()) {
            structure->entityLists.raiseResortLevel(ResortLevel::ResortPools);
            structure->entityLists.sortPools();
        }
    return 0;
}
