// Periodic structures for the powder pattern tests: a setting, a cell and asymmetric-unit sites
// expanded to the unit cell, or a real CIF file imported as the program does; and the Bragg angle
// of Bragg's law, worked out independently of the code under test.
#pragma once

#include "../crystal/PeriodicFixture.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"  // expandAsymmetricUnit
#include "io/import/driver/FileImporter.h"
#include "io/import/FormatReader.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/atoms/AtomEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace powdertest {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCuKAlpha1 = 1.5405929;   // Å

struct Site {
    std::uint8_t element;
    std::array<double, 3> fractional;
    float occupancy = 1.0f;
    float charge = 0.0f;
};

// The setting and the cell (lengths in Å, angles in degrees) with every derived block, the
// reciprocal metric included, as a reader sets them.
inline void setCrystalCell(Structure& s, unsigned code, const std::array<double, 6>& cell)
{
    std::unique_lock hold(s.lock);
    Scene::UnitCellContext& context = *getUnitCellContext(s);
    setSpaceGroup(context.spaceGroupData, static_cast<SpaceGroupCode>(code));
    setUnitCellFromParameters(context, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
}

// Sets the setting and cell, adds the sites as asymmetric-unit atoms and expands them to the
// unit cell.
inline void buildCrystal(Structure& s, unsigned code, const std::array<double, 6>& cell, const std::vector<Site>& sites)
{
    setCrystalCell(s, code, cell);
    for (const Site& site : sites) {
        AtomEntity atom = periodictest::addAtom(s, site.element, site.fractional);
        std::unique_lock hold(s.lock);
        atom.setOccupancy(site.occupancy);
        if (site.charge != 0.0f)
            atom.setTotalCharge(site.charge);
    }
    sortPoolsIfRequested(s);
    (void)expandAsymmetricUnit(s);
    sortPoolsIfRequested(s);
}

inline std::size_t unitCellAtomCount(Structure& s)
{
    return periodictest::list(s, &EntityLists::allUnitCellAtoms).size();
}

// A CIF file of tests/data/real/, imported with the program's readers and post-import steps.
struct ImportedFile {
    std::shared_ptr<StructureList> list = std::make_shared<StructureList>();
    std::shared_ptr<Structure> structure;
};

inline ImportedFile importRealCif(const std::string& relative)
{
    ImportedFile out;
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome =
        importFile(importer, *out.list, std::string(QUORVIN_TEST_DATA_DIR) + "/real/cif/" + relative, {}, kFormatDetect,
                   ImportKind::Structure);
    EXPECT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
    if (!outcome.structures.empty())
        out.structure = outcome.structures[0].lock();
    if (out.structure)
        sortPoolsIfRequested(*out.structure);
    return out;
}

// 2θ in degrees of a spacing d (Å) at wavelength λ.
inline double braggAngle(double d, double lambda = kCuKAlpha1)
{
    return 2.0 * std::asin(lambda / (2.0 * d)) * 180.0 / kPi;
}

// d of (h, k, l) in a cubic cell of edge a.
inline double cubicSpacing(double a, int h, int k, int l)
{
    return a / std::sqrt(static_cast<double>(h * h + k * k + l * l));
}

} // namespace powdertest
