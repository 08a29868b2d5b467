// Re-sorting a structure's atom pools and rebuilding its entity lists on request: the
// bookkeeping that commands, property rows and the renderer run after changing a structure.
// None of these may be called while the calling thread holds the structure lock or mutex.
#pragma once

#include <cstdint>                    // the level byte

#include "scene/StructureCommand.h"   // StructureCommand

class Structure;

// Reads the pending ResortLevel under the structure mutex; when it is not 0 runs
// EntityLists::sortPools. Always true.
bool sortPoolsIfRequested(Structure& structure);

// Raises the ResortLevel to at least 3, then sortPoolsIfRequested. Always true.
bool requestPoolResort(Structure& structure);

// Raises the ResortLevel to at least its level under the structure mutex.
class RaiseResortLevelCommand final : public StructureCommand {
public:
    explicit RaiseResortLevelCommand(std::uint8_t level) : level(level) {}
    bool execute(Structure& structure) override;

    std::uint8_t level;
};

class RequestPoolResortCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return requestPoolResort(structure); }
};

class SortPoolsIfRequestedCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return sortPoolsIfRequested(structure); }
};
