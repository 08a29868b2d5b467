// The initial display of an imported periodic structure.
#include "io/import/PostImportCommand.h"

#include "crystal/CellTupleIndex.h"      // rebuildCellTupleIndex
#include "crystal/PoolResortCommands.h"  // sortPoolsIfRequested
#include "scene/Structure.h"             // Structure, deletion manager

namespace {

// Clears what is displayed; unit-cell and asymmetric-unit atoms are never touched.
void clearDisplay(Structure& structure)
{
    const EntityLists::List bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    if (bonds.empty() && atoms.empty())
        return;
    if (!bonds.empty())
        structure.deletion.deleteEntitiesLocked(bonds);
    if (!atoms.empty())
        structure.deletion.deleteEntitiesLocked(atoms);
    structure.deletion.purgeDeletedEntities();
    sortPoolsIfRequested(structure);
    rebuildCellTupleIndex(structure);
}

}  // namespace

bool PostImportCommand::execute(Structure& structure)
{
    clearDisplay(structure);
    const int32_t mode = initialStructureMode;
    if (mode == 0)
        return true;
    if (mode < 0 || mode > 6)
        return false;
    // FIXME-IMPORT: FillCellRangeCommand with the range [0, 1.001] (modes 1 to 4) or [0, 2] (modes
    // 5, 6), asymmetric-unit mode for modes 1 and 2, once it lands in crystal/; then for modes 2, 4
    // and 6 CompleteFragmentsCommand on a copy of the scene-atom list, both option bytes off.
    return true;
}
