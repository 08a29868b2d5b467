/*
 * Raising the level only leaves a request behind; the sort waits for a call that finds the level
 * pending, so several raises can share one sort.
 */
#include "scene/PoolResortCommands.h"

#include "scene/Structure.h"

bool sortPoolsIfRequested(Structure& structure)
{
    if (structure.entityLists.pendingResortLevel() != ResortLevel::None)
        structure.entityLists.sortPools();
    return true;
}

bool requestPoolResort(Structure& structure)
{
    structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
    return sortPoolsIfRequested(structure);
}

bool RaiseResortLevelCommand::execute(Structure& structure)
{
    structure.entityLists.raiseResortLevel(level);
    return true;
}
