// The structure's bond-angle list: every pair of bonds sharing exactly one atom gives the angle at
// that atom, scanned over all bond pairs on up to 16 threads.
#pragma once

#include <cstdint>   // bond counts

#include "scene/tables/BondAngleJob.h"   // BondAngleJob, BondAngleRow, BondAngleListState

// Most bonds the list is computed for: the scan is quadratic (about 2·10⁸ pair tests here).
inline constexpr std::uint64_t kMaxBondAngleBonds = 20000;

// Rebuilds job.rows and job.state from the bonds as they are now and clears the dirty flag.
// Runs on the caller's thread, which must not hold the structure lock. It reads under the shared
// structure lock, so edits made meanwhile under the exclusive lock (the end-of-frame step runs
// large lists off the GUI thread) never tear a read; rows of entities deleted meanwhile are left
// out, and the edit marks the list out of date again.
void updateBondAngleList(BondAngleJob& job);

// Ascending by atomA, then atomB, then atomC, as raw unsigned entity values.
bool bondAngleRowLess(const BondAngleRow& x, const BondAngleRow& y);
