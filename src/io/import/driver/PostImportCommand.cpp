// The initial display of an imported periodic structure.
#include "io/import/driver/PostImportCommand.h"

#include <mutex>     // the list mutex
#include <utility>   // std::move
#include <vector>    // the starting atoms

#include "base/Notifications.h"        // addStickyWarning
#include "chemistry/FragmentCompletion.h"  // CompleteFragmentsCommand
#include "scene/tables/CellTupleIndex.h" // rebuildCellTupleIndex
#include "crystal/FillCellRangeCommand.h"  // FillCellRangeCommand, estimateFill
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

bool initialSupercellTooLarge(int32_t mode, std::size_t cellAtoms)
{
    using enum InitialStructureMode;
    if (mode != static_cast<int32_t>(Supercell) && mode != static_cast<int32_t>(SupercellCompleteFragments))
        return false;
    const float lower[3] = {0.0f, 0.0f, 0.0f};
    const float upper[3] = {2.0f, 2.0f, 2.0f};
    return estimateFill(cellAtoms, lower, upper).status == FillEstimateStatus::TooLarge;
}

bool PostImportCommand::execute(Structure& structure)
{
    using enum InitialStructureMode;
    clearDisplay(structure);
    if (initialStructureMode < static_cast<int32_t>(Empty)
        || initialStructureMode > static_cast<int32_t>(SupercellCompleteFragments))
        return false;
    const auto mode = static_cast<InitialStructureMode>(initialStructureMode);
    if (mode == Empty)
        return true;
    // The upper bound 1.001 shows the atoms on the far faces, edges and corners of the cell.
    FillCellRangeCommand fill;
    std::size_t cellAtoms = 0;
    {
        std::lock_guard guard(structure.entityLists.structureMutex);
        cellAtoms = structure.entityLists.allUnitCellAtoms.size();
    }
    const bool supercell = (mode == Supercell || mode == SupercellCompleteFragments)
                           && !initialSupercellTooLarge(initialStructureMode, cellAtoms);
    const float upper = supercell ? 2.0f : 1.001f;
    for (int axis = 0; axis < 3; ++axis) {
        fill.rangeMin[axis] = 0.0f;
        fill.rangeMax[axis] = upper;
    }
    const bool asymmetricUnit = mode == AsymmetricUnit || mode == AsymmetricUnitCompleteFragments;
    fill.mode = static_cast<int32_t>(asymmetricUnit ? FillMode::AsymmetricUnit : FillMode::CellRange);
    // A cell that is not periodic gets no atoms; the fragments below start from none then.
    [[maybe_unused]] const bool filled = fill.execute(structure);
    if (fill.outOfMemory) {
        // Refused before it began (no exceptions to catch a failed allocation with): the structure
        // opens with its cell and sites, and the user learns why nothing is shown.
        addStickyWarning("There is not enough memory for the atoms of the first view: the structure was opened "
                         "without them.");
        return true;
    }
    if (mode == AsymmetricUnitCompleteFragments || mode == UnitCellCompleteFragments
        || mode == SupercellCompleteFragments) {
        // Starting from the atoms the fill made, so that nothing is selected or framed.
        std::vector<std::uint32_t> start;
        for (const entt::entity e : structure.entityLists.copyOf(&EntityLists::allAtoms))
            start.push_back(entt::to_integral(e));
        // Whether any fragment grew, the display stands as it is.
        CompleteFragmentsCommand complete(std::move(start));
        [[maybe_unused]] const bool completed = complete.execute(structure);
    }
    return true;
}
