// Deletion bookkeeping of a periodic structure: deleting an asymmetric-unit or unit-cell atom
// deletes its whole site (every kind, the bonds of its atoms and the children of what goes), and
// the surviving site ids and unit-cell atom ids are renumbered so that both stay 1, 2, 3, …
#pragma once

#include <cstdint>                     // remap entries
#include <vector>                      // bit sets and remaps

#include "scene/StructureCommand.h"    // StructureCommand

class Structure;

// The remap of a bit set: remap[0] = 0; for i ≥ 1, 0 when bit i is set, else the number of clear
// bits among 1 … i, so that surviving ids map onto 1, 2, 3, … in their old order.
std::vector<std::int32_t> remapOfBitSet(const std::vector<bool>& bits);

// Under the exclusive structure lock for its whole run: widens the deletion marks of
// asymmetric-unit and unit-cell atoms to every atom of their sites, renumbers the surviving site
// ids and unit-cell atom ids densely (scene atoms follow their unit-cell atoms; a scene atom of
// site 0 keeps its atom id), marks the bonds of deleted atoms and the children of deleted
// entities. Destroys nothing. False, with nothing changed, without a valid periodic cell or when
// no asymmetric-unit or unit-cell atom is marked. Ids beyond the number of atoms of their kind
// (made outside the expansion) are left as they are and never index the bit sets. The caller
// holds no structure lock.
bool renumberAtomIds(Structure& structure);

// renumberAtomIds, then the purge, then (when anything went) the re-sort. Answers whether any
// entity was removed.
class RenumberAtomIdsCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override;
};
