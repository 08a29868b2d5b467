/*
 * Creates reference axes and orients them by a second command, choosing lattice directions for a
 * valid periodic cell and Cartesian ones otherwise. The entity is kept by handle, so the pools can
 * be sorted between the two steps.
 */
#include "analysis/AddReferenceAxesCommand.h"

#include "scene/PoolResortCommands.h"       // sortPoolsIfRequested
#include "crystal/ReferenceAxesCommand.h"   // ReferenceAxesCommand
#include "scene/Structure.h"                // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell

bool addReferenceAxes(Structure& structure)
{
    const AxesEntity axes = structure.axesManager.createReferenceAxes();
    ReferenceAxesCommand orient;
    orient.axes = axes.entity;
    orient.allAxes = 0;
    orient.axesType = isValidPeriodicCell(structure) ? 1 : 0;
    sortPoolsIfRequested(structure);
    return orient.execute(structure);
}

bool AddReferenceAxesCommand::execute(Structure& structure)
{
    return addReferenceAxes(structure);
}
