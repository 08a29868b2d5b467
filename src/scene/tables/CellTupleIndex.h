// The cell-tuple index of a structure: for each cell (three integers), the atom ids present in
// it and the scene atoms that carry them, so that cell-by-cell placement asks in constant time
// whether a copy already exists.
#pragma once

#include <cstddef>        // std::size_t
#include <cstdint>        // fixed-width fields
#include <mutex>          // the index mutex
#include <unordered_map>  // cells and per-cell atom maps

#include "scene/StructureCommand.h"     // StructureCommand

class Structure;

// The cell whose origin lies at fractional coordinates (a, b, c).
struct CellTuple {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
    friend bool operator==(const CellTuple&, const CellTuple&) = default;
};

struct CellTupleHash {
    std::size_t operator()(const CellTuple& t) const noexcept
    {
        // Mixes the three coordinates; any hash consistent with equality serves.
        std::uint64_t h = static_cast<std::uint32_t>(t.a);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(t.b);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(t.c);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

struct CellTupleEntry {
    Structure* owner = nullptr;
    std::unordered_map<std::uint32_t, std::uint32_t> atoms;   // atom id → scene atom entity
    CellTuple tuple;
};

class CellTupleIndex {
public:
    explicit CellTupleIndex(Structure* owner) : owner(owner) { cells.max_load_factor(1.0f); }
    CellTupleIndex(const CellTupleIndex&) = delete;
    CellTupleIndex& operator=(const CellTupleIndex&) = delete;

    Structure* const owner;
    std::mutex mutex;   // guards the map of cells, held for one lookup or insertion
    std::unordered_map<CellTuple, CellTupleEntry, CellTupleHash> cells;
};

// Under the index mutex: the entry of the tuple, created empty when absent. Entries are not moved
// by later insertions, so the reference stays valid until the index is cleared.
CellTupleEntry& insertCellTuple(CellTupleIndex& index, const CellTuple& tuple);

// The entry of the tuple or null; the caller holds the index mutex.
CellTupleEntry* findCellTupleBucket(CellTupleIndex& index, const CellTuple& tuple);

// Empties the index, then (for a valid periodic cell) maps each scene atom's atom id to the atom
// in the entry of its cell tuple, later atoms of the scene-atom list replacing earlier ones.
// False without a valid periodic cell (the index stays empty).
bool rebuildCellTupleIndex(Structure& structure);

class RebuildCellTupleIndexCommand final : public StructureCommand {
public:
    bool execute(Structure& structure) override { return rebuildCellTupleIndex(structure); }
};
