#include "scene/PoolResortCommands.h"

#include "scene/Structure.h"

bool sortPoolsIfRequested(Structure& structure)
{
    if (structure.entityLists.pendingResortLevel() != 0)
        structure.entityLists.sortPools();
    return true;
}

bool requestPoolResort(Structure& structure)
{
    structure.entityLists.raiseResortLevel(3);
    return sortPoolsIfRequested(structure);
}

bool RaiseResortLevelCommand::execute(Structure& structure)
{
    structure.entityLists.raiseResortLevel(level);
    return true;
}
