/*
 * Fills the cell index of a structure from its scene atoms: each atom is filed under its cell
 * tuple, then under its atom id. A rebuild clears first, so an invalid cell leaves no old entries
 * behind.
 */
#include "scene/tables/CellTupleIndex.h"

#include "scene/atoms/AtomEntity.h"    // cell tuples and atom ids
#include "scene/Structure.h"           // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell

CellTupleEntry& insertCellTuple(CellTupleIndex& index, const CellTuple& tuple)
{
    std::lock_guard lock(index.mutex);
    auto [it, inserted] = index.cells.try_emplace(tuple);
    // An entry that already exists keeps its atoms; owner and tuple are set once, on insertion.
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

bool rebuildCellTupleIndex(Structure& structure)
{
    CellTupleIndex& index = structure.cellTupleIndex;
    {
        std::lock_guard lock(index.mutex);
        index.cells.clear();
    }
    if (!isValidPeriodicCell(structure))
        return false;
    const std::vector<entt::entity> atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    for (const entt::entity atom : atoms) {
        const AtomEntity handle(&structure, atom);
        const std::array<std::int32_t, 3> t = handle.getCellTuple();
        const CellTuple tuple{t[0], t[1], t[2]};
        CellTupleEntry* entry = nullptr;
        {
            // The lock ends with this block because insertCellTuple locks the same non-recursive
            // mutex itself; calling it while still holding the mutex would deadlock.
            std::lock_guard lock(index.mutex);
            entry = findCellTupleBucket(index, tuple);
        }
        if (entry == nullptr)
            entry = &insertCellTuple(index, tuple);
        entry->atoms[handle.getAtomId()] = entt::to_integral(atom);
    }
    return true;
}
