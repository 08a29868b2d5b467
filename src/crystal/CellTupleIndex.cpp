/*
 * Looks up and creates per-cell entries; insertion takes the index mutex itself, whereas lookup
 * takes no lock and leaves that to its caller.
 */
#include "crystal/CellTupleIndex.h"

CellTupleEntry& insertCellTuple(CellTupleIndex& index, const CellTuple& tuple)
{
    std::lock_guard lock(index.mutex);
    auto [it, inserted] = index.cells.try_emplace(tuple);
    if (inserted) {
        it->second.owner = index.owner;
        it->second.tuple = tuple;
    }
    return it->second;
}

CellTupleEntry* findCellTupleBucket(CellTupleIndex& index, const CellTuple& tuple)
{
    const auto it = index.cells.find(tuple);
    return it == index.cells.end() ? nullptr : &it->second;
}
