// The post-import steps through the import driver: derivation, expansion, the initial display,
// labels, bonds and bond names on a periodic file without site names.
#include "io/import/PostImportSteps.h"

#include <gtest/gtest.h>

#include "io/import/VaspReader.h"
#include "ReaderTestSupport.h"
#include "scene/Components.h"

namespace {

TEST(PostImportSteps, PeriodicFileGetsDisplayLabelsAndBonds)
{
    // Rock salt in P 1: eight atoms of the conventional cell.
    ReaderRun<VaspReader> run("NaCl\n1.0\n5.64 0 0\n0 5.64 0\n0 0 5.64\nNa Cl\n4 4\nDirect\n"
                              "0 0 0\n0 0.5 0.5\n0.5 0 0.5\n0.5 0.5 0\n0.5 0 0\n0 0.5 0\n0 0 0.5\n0.5 0.5 0.5\n",
        "POSCAR");
    ASSERT_TRUE(run.ok()) << run.firstError();
    Structure& s = run.at();
    ImportViewDefaults defaults;
    defaults.initialStructure = 3;
    runPostImportSteps(s, run.reader.flags(), defaults, "POSCAR");
    sortPoolsIfRequested(s);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms).size(), 8u);
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allUnitCellAtoms).size(), 8u);
    const auto atoms = s.entityLists.copyOf(&EntityLists::allAtoms);
    EXPECT_EQ(atoms.size(), 27u);  // the unit cell with its far faces, edges and corners
    EXPECT_EQ(EntityHandle(&s, atoms.front()).getTag().substr(0, 2), "Na");
    EXPECT_EQ(EntityHandle(&s, atoms.back()).getTag().substr(EntityHandle(&s, atoms.back()).getTag().size() - 2), "27");
    const auto bonds = s.entityLists.copyOf(&EntityLists::allBonds);
    EXPECT_FALSE(bonds.empty());
    EXPECT_FALSE(EntityHandle(&s, bonds.front()).getTag().empty());
}

}  // namespace
