// Real CIF files written by others (tests/data/cif/README.md): cell, space group and the number of
// atoms in the unit cell after expansion, against the reference counts of independent programs.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/PoolResortCommands.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "scene/StructureList.h"

namespace {

struct Reference
{
    const char* file;
    unsigned code;          // space-group setting chosen
    double a;               // Å
    std::size_t sites;      // asymmetric-unit atoms after the reader's checks
    std::size_t cellAtoms;  // unit-cell atoms after expansion
};

// Reference counts are those of the README (images of one site within 0.01 Å counted once,
// different sites never merged, so both elements of a mixed site stay); a coordinate written as
// a fraction ('1/4') reads as its value (Rb-polymolybdate).
const Reference kReferences[] = {
    {"2104737_Si.cif", 22700, 5.43096, 1, 8},
    {"CaF2_fluorite.cif", 22500, 5.4625, 2, 12},
    {"ZnS_sphalerite.cif", 21600, 5.4093, 2, 8},
    {"ZnS_wurtzite.cif", 18600, 3.811, 2, 4},
    {"C_graphite_hex.cif", 18600, 2.456, 2, 4},
    {"BaTiO3.cif", 9900, 3.9905, 4, 5},
    {"caffeine.cif", 16100, 14.9372, 24, 432},
    {"paracetamol.cif", 1400, 7.630, 26, 104},
    {"2000380_R3H.cif", 14600, 23.978, 53, 477},
    {"1004001_C2c_disorder.cif", 1500, 0, 188, 1504},
    {"2002857_SrNbO_P4bm.cif", 10000, 0, 58, 402},
    {"7202757_SiO2_P1_identical-labels.cif", 100, 0, 288, 288},
    // 16 sites share their place with a site of another element.
    {"2104374_AlCuTa_F-43m.cif", 21600, 0, 134, 7296},
    {"9014915_biachellaite_P3.cif", 14300, 0, 385, 941},
    // 14 sites, fractions such as '1/4' read as numbers (README: 656).
    {"2009306_Rb-polymolybdate_Fm-3m.cif", 22500, 0, 14, 656},
};

std::string dataPath(const std::string& file)
{
    return std::string(QUORVIN_TEST_DATA_DIR) + "/cif/" + file;
}

TEST(RealCif, CellSpaceGroupAndExpandedAtoms)
{
    for (const Reference& ref : kReferences) {
        SCOPED_TRACE(ref.file);
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome = importFile(importer, list, dataPath(ref.file), {}, kFormatDetect, ImportKind::Structure);
        ASSERT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
        EXPECT_EQ(outcome.format, 7);
        ASSERT_EQ(outcome.structures.size(), 1u);
        std::shared_ptr<Structure> s = outcome.structures[0].lock();
        ASSERT_TRUE(s);
        const Scene::UnitCellContext* cell = getUnitCellContext(*s);
        EXPECT_EQ(cell->spaceGroupData.code, ref.code);
        if (ref.a > 0) {
            EXPECT_NEAR(cell->cellParameters.a, ref.a, 1e-9);
        }
        sortPoolsIfRequested(*s);
        EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), ref.sites);
        EXPECT_EQ(s->entityLists.copyOf(&EntityLists::allUnitCellAtoms).size(), ref.cellAtoms);
    }
}

TEST(RealCif, MacromolecularFileIsRefused)
{
    StructureList list;
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome = importFile(importer, list, dataPath("4hhb_mmcif.cif"), {}, kFormatDetect, ImportKind::Structure);
    EXPECT_EQ(outcome.failure, ImportFailure::InvalidFormat);
    EXPECT_EQ(outcome.errorsReport, "Error:\n- The mmCIF format is not supported.\n");
    EXPECT_EQ(list.structureCount(), 0u);
}

}  // namespace
