// The bookkeeping commands nearly every structure command runs: purging entities marked deleted
// and asking the renderer to rebuild every label.
#pragma once

#include "scene/StructureCommand.h"     // StructureCommand

class Structure;

// Purges the entities marked deleted; re-sorts when any went. Answers whether any was removed.
class PurgeDeletedEntitiesCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};

// Sets the update request of every label to 1 (rebuild geometry). Always true.
class RequestListUpdateCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};
