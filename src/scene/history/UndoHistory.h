// The undo history of one structure: a bounded list of registry snapshots. This is the record
// and its empty state; recording and restoring steps build on it.
#pragma once

#include <cstdint>   // fixed-width fields
#include <mutex>     // the history and busy mutexes
#include <vector>    // steps, snapshot bytes

class Structure;

// What an undo step holds.
enum class SnapshotKind : std::uint16_t {
    WholeStructure = 0,
    SceneContext = 1,
    UnitCellContext = 2,
    Cameras = 3,
    Selection = 4,
    Visibility = 5,
    BondProperties = 6,
    None = 0xffff,   // a step that was never set
};

struct UndoStep {
    SnapshotKind kind = SnapshotKind::None;
    std::uint8_t modified = 0;        // the structure's modified flag when the step was recorded
    std::vector<std::uint8_t> data;   // the snapshot bytes
};

// Lock order: historyMutex and busyMutex before the structure lock.
class UndoHistory {
public:
    static constexpr std::uint32_t kMaximumSteps = 100;

    explicit UndoHistory(Structure* owner) : owner(owner) {}
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Whether undo or redo can start; take historyMutex.
    bool canUndo() const;
    bool canRedo() const;

    Structure* const owner;
    mutable std::mutex historyMutex;    // guards steps, initial, initialCamera and current
    std::mutex busyMutex;               // held while a step is recorded or restored
    std::vector<UndoStep> steps;        // oldest first
    UndoStep initial;                   // the import state; empty until stored
    UndoStep initialCamera;             // the import camera; kind None until stored
    std::int32_t current = 0;           // index of the step whose state the structure is in
    std::uint32_t maximum = kMaximumSteps;
    std::uint32_t busyCounter = 0;
    std::uint64_t nextStepId = 0;
};
