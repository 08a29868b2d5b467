// The bond-angle list of a structure, computed again when its dirty flag is set (after bonds
// were created or deleted, or entities purged). A record of the structure model, so that every
// layer that changes bonds can set the flag; the computation belongs to analysis. Guards only
// its own data.
#pragma once

#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <vector>         // rows

#include "ecs/Entity.h"   // entt::entity

class Structure;

// One angle: the central atom, the two outer atoms and the angle in degrees.
struct BondAngleRow {
    entt::entity center = entt::null;
    entt::entity atomA = entt::null;
    entt::entity atomB = entt::null;
    float angle = 0.0f;
};

class BondAngleJob {
public:
    explicit BondAngleJob(Structure* owner) : owner(owner) {}
    BondAngleJob(const BondAngleJob&) = delete;
    BondAngleJob& operator=(const BondAngleJob&) = delete;

    // Asks for the list to be computed again. Takes the job's mutex; safe under any structure lock.
    void markDirty()
    {
        std::lock_guard lock(mutex);
        dirty = 1;
    }

    bool isDirty() const
    {
        std::lock_guard lock(mutex);
        return dirty != 0;
    }

    Structure* const owner;
    mutable std::mutex mutex;      // guards rows and dirty
    std::vector<BondAngleRow> rows;
    std::uint8_t dirty = 0;
};
