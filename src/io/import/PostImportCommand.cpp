// The initial display of an imported periodic structure.
#include "io/import/PostImportCommand.h"

#include <utility>   // std::move
#include <vector>    // the starting atoms

#include "chemistry/FragmentCompletion.h"  // CompleteFragmentsCommand
#include "scene/tables/CellTupleIndex.h" // rebuildCellTupleIndex
#include "crystal/FillCellRangeCommand.h"  // FillCellRangeCommand
#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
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
    // The upper bound 1.001 shows the atoms on the far faces, edges and corners of the cell.
    FillCellRangeCommand fill;
    const float upper = mode >= 5 ? 2.0f : 1.001f;
    for (int axis = 0; axis < 3; ++axis) {
        fill.rangeMin[axis] = 0.0f;
        fill.rangeMax[axis] = upper;
    }
    fill.mode = static_cast<int32_t>(mode <= 2 ? FillMode::AsymmetricUnit : FillMode::CellRange);
    (void)fill.execute(structure);  // creates nothing on a cell that is not periodic
    if (mode == 2 || mode == 4 || mode == 6) {
        // Starting from the atoms the fill made, so that nothing is selected or framed.
        std::vector<std::uint32_t> start;
        for (const entt::entity e : structure.entityLists.copyOf(&EntityLists::allAtoms))
            start.push_back(entt::to_integral(e));
        CompleteFragmentsCommand complete(std::move(start));
        (void)complete.execute(structure);
    }
    return true;
}
