// The bond-angle list of a structure, computed again when its dirty flag is set (after bonds
// were created or deleted, or entities purged). A record of the structure model, so that every
// layer that changes bonds can set the flag; the computation belongs to analysis. Guards only
// its own data.
#pragma once

#include <atomic>         // the edit count
#include <cstdint>        // fixed-width fields
#include <mutex>          // std::mutex
#include <string>         // row labels
#include <vector>         // rows

#include "ecs/Entity.h"   // entt::entity

class Structure;

// One angle A–B–C at the apex atomB, in degrees (0…180); atomA is the end atom with the lower
// raw entity value and bondAB the bond attached to it. label reads e.g. "O1–H1···O2".
struct BondAngleRow {
    std::string label;
    double angle = 0.0;
    entt::entity atomA = entt::null;
    entt::entity atomB = entt::null;
    entt::entity atomC = entt::null;
    entt::entity bondAB = entt::null;
    entt::entity bondBC = entt::null;
};

// Why rows holds what it holds, so that a window can tell "no angles" from "not computed".
enum class BondAngleListState : std::uint8_t {
    Listed,         // rows are the angles of the bonds at the last update (possibly none)
    TooFewBonds,    // fewer than two bonds
    TooManyBonds,   // more bonds than the list is computed for; rows are empty
};

class BondAngleJob {
public:
    explicit BondAngleJob(Structure* owner) : owner(owner) {}
    BondAngleJob(const BondAngleJob&) = delete;
    BondAngleJob& operator=(const BondAngleJob&) = delete;

    // Asks for the list to be computed again. Takes the job's mutex; safe under any structure lock.
    // Every edit of atoms or bonds comes here, so it also counts them for the tables derived from
    // atoms and bonds (the distance table), which are stale once the count moved on.
    void markDirty()
    {
        std::lock_guard lock(mutex);
        dirty = 1;
        edits.fetch_add(1, std::memory_order_relaxed);
    }

    std::uint64_t editCount() const { return edits.load(std::memory_order_relaxed); }

    bool isDirty() const
    {
        std::lock_guard lock(mutex);
        return dirty != 0;
    }

    Structure* const owner;
    mutable std::mutex mutex;      // guards rows, state, dirty and generation
    std::mutex updateMutex;        // held for a whole update, so that two never overlap
    std::vector<BondAngleRow> rows;
    BondAngleListState state = BondAngleListState::TooFewBonds;
    std::uint8_t dirty = 0;
    std::uint64_t generation = 0;   // completed updates, so that readers of rows see a new list
    std::atomic<std::uint64_t> edits{0};
};
