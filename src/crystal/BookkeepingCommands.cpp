/*
 * Purges entities marked deleted, requesting the pool sort only when something was removed, and
 * sets an update request on each non-null label, working from a copy of the label list taken
 * beforehand.
 */
#include "crystal/BookkeepingCommands.h"

#include "scene/PoolResortCommands.h"     // sortPoolsIfRequested
#include "scene/Structure.h"              // Structure

bool PurgeDeletedEntitiesCommand::execute(Structure& structure)
{
    if (!structure.deletion.purgeDeletedEntities())
        return false;
    sortPoolsIfRequested(structure);
    return true;
}

bool RequestListUpdateCommand::execute(Structure& structure)
{
    const std::vector<entt::entity> labels = structure.entityLists.copyOf(&EntityLists::allLabels);
    for (const entt::entity label : labels)
        if (label != entt::null)
            EntityHandle(&structure, label).requestUpdate(1);
    return true;
}
