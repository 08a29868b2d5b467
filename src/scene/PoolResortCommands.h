// Re-sorting a structure's atom pools and rebuilding its entity lists on request: the
// bookkeeping that commands, property rows and the renderer run after changing a structure.
// None of these may be called while the calling thread holds the structure lock or mutex.
#pragma once

#include "scene/EntityLists.h"        // ResortLevel
#include "scene/StructureCommand.h"   // StructureCommand

class Structure;

// Reads the pending ResortLevel under the structure mutex; when it is not None runs
// EntityLists::sortPools. Always true.
bool sortPoolsIfRequested(Structure& structure);

// Raises the ResortLevel to at least ResortPools, then sortPoolsIfRequested. Always true.
bool requestPoolResort(Structure& structure);

// Raises the ResortLevel to at least its level under the structure mutex.
class RaiseResortLevelCommand final : public StructureCommand {
public:
    explicit RaiseResortLevelCommand(ResortLevel level) : level(level) {}
    bool execute(Structure& structure) override;

    ResortLevel level;
};

class RequestPoolResortCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return requestPoolResort(structure); }
};

class SortPoolsIfRequestedCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return sortPoolsIfRequested(structure); }
};
