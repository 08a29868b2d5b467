#include "analysis/BondAngleUpdates.h"

#include <algorithm>      // std::erase_if
#include <chrono>         // the ready test
#include <shared_mutex>   // the bond count under the shared lock

#include "analysis/BondAngleList.h"   // updateBondAngleList
#include "scene/Structure.h"          // Structure, its bond-angle job
#include "threads/ThreadStart.h"  // startTask

BondAngleUpdates::~BondAngleUpdates()
{
    waitAll();
}

void BondAngleUpdates::waitAll()
{
    for (Running& r : running_)
        r.done.wait();
    running_.clear();
}

void BondAngleUpdates::reap()
{
    std::erase_if(running_, [](Running& r) {
        return r.done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
}

void BondAngleUpdates::update(const std::shared_ptr<Structure>& structure)
{
    reap();
    if (!structure || !structure->bondAngleJob.isDirty())
        return;
    for (const Running& r : running_)
        if (r.structure == structure)
            return;
    std::uint64_t bonds = 0;
    {
        std::shared_lock hold(structure->lock);
        bonds = structure->entityLists.allBonds.size();
    }
    if (bonds <= bondsOnGuiThread_) {
        updateBondAngleList(structure->bondAngleJob);
        return;
    }
    if (running_.size() >= kBondAngleUpdatesAtOnce)
        return;
    // Edits on the GUI thread take the structure lock exclusively; the update reads under the
    // shared lock and drops rows whose entities went meanwhile, and the edit marks the list
    // dirty again, so the next frame computes it once more.
    Structure* raw = structure.get();
    running_.push_back({structure, startTask([raw, this] {
                            updateBondAngleList(raw->bondAngleJob);
                            if (wake)
                                wake();
                        })});
}
