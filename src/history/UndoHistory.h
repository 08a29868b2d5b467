// The undo history of one structure: a bounded list of in-memory snapshots of its registry,
// whole or of one part, with the commands that record, replay and reset them.
// Layering: history/ may use io/document/ and what those use (src/Layers.txt).
#pragma once

#include <cstdint>       // fixed-width fields
#include <mutex>         // the history and busy mutexes
#include <string_view>   // notification texts
#include <vector>        // steps, snapshot bytes

#include "ecs/Registry.h"                  // entt::registry
#include "history/SnapshotBytes.h"   // SnapshotBytes

class Structure;
class SnapshotReader;
class SnapshotSink;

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
    SnapshotBytes data;               // the snapshot bytes, sharing unchanged chunks with other steps
    std::uint64_t id = 0;             // unique within the history; names the saved state
};

// Appends the snapshot of `kind` of the registry (a kind above 6 appends nothing). The caller
// holds the structure lock, shared at least; the registry is only read.
void writeSnapshot(const entt::registry& registry, SnapshotKind kind, SnapshotSink& out);
void writeSnapshot(const entt::registry& registry, SnapshotKind kind, std::vector<std::uint8_t>& out);

// Applies a snapshot of `kind` to a bare registry: everything of applySnapshot except what
// needs the whole structure (bond geometry, bond-angle job, re-sort level). The caller holds
// the structure lock exclusively, or owns the registry alone.
void applySnapshotToRegistry(entt::registry& registry, SnapshotReader& reader, SnapshotKind kind);

// Kind 3, first half: replaces the CameraData of the listed cameras. Exclusive lock held.
void restoreCameraData(SnapshotReader& reader, entt::registry& registry);

// What follows every undo, redo and reset: re-sort, periodic connectivity, molecules, the
// cell-tuple index, and the dirty flag. Takes its own locks; call it with none held.
void refreshAfterRestore(Structure& structure);

// Lock order: historyMutex, then the structure lock, then the structure mutex. Neither
// recordUndoStep nor the commands may be called with the structure lock or historyMutex held.
class UndoHistory {
public:
    static constexpr std::uint32_t kMaximumSteps = 100;

    explicit UndoHistory(Structure* owner) : owner(owner) {}
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    // Records the part named by `kind` as a new step after `current`, dropping the redo tail and,
    // beyond `maximum` steps, the oldest. A step that does not fit in memory is not recorded: the
    // user is told, the redo tail is dropped, and the next undo returns to the step at `current`
    // (the state before the change), as `unrecordedChange` says.
    void recordUndoStep(SnapshotKind kind, bool advance, bool storeAsInitial);
    // Applies the step at `index` alone and makes it current; false (nothing changed) when the
    // index is out of range or the step holds no bytes.
    bool restoreStep(std::uint64_t index);
    // Applies a snapshot under the exclusive structure lock, then raises the re-sort level to 3.
    void applySnapshot(SnapshotReader& reader, SnapshotKind kind);

    // The state of the current step is now the one on disk: from here on a restored step is
    // unmodified exactly when it is that step. Takes historyMutex.
    void markSaved();

    // Whether undo or redo can start; take historyMutex.
    bool canUndo() const;
    bool canRedo() const;
    // Whether an initial camera is stored (the first fitted view); takes historyMutex.
    bool hasInitialCamera() const;

    // The commands. Each answers the notification text to show, empty when nothing is shown;
    // undo, redo and reset run refreshAfterRestore themselves.
    std::string_view undoAction();
    std::string_view redoAction();
    // Applies the state of step `index` and sets the dirty flag, also when nothing was restored.
    void restoreUndoStepAction(std::uint64_t index);
    // Back to the first shown state (and initial camera); records that state as a new step.
    std::string_view resetStructure();

    Structure* const owner;
    mutable std::mutex historyMutex;    // guards steps, initial, initialCamera and current
    std::mutex busyMutex;               // held while a step is recorded or restored
    std::vector<UndoStep> steps;        // oldest first
    UndoStep initial;                   // the import state; empty until stored
    UndoStep initialCamera;             // the import camera; kind None until stored
    std::int32_t current = 0;           // index of the step whose state the structure is in
    bool unrecordedChange = false;      // the structure went on past `current` without a step
    std::uint32_t maximum = kMaximumSteps;
    std::uint32_t busyCounter = 0;
    std::uint64_t nextStepId = 0;
    static constexpr std::uint64_t kNoStep = ~std::uint64_t{0};
    bool saved = false;                  // the structure was saved since it was opened
    std::uint64_t savedStepId = kNoStep; // the step whose state was saved last; kNoStep: none

private:
    // The modified flag a restored step gives: its recorded flag until the first save, then
    // whether it differs from the saved step. historyMutex must be held.
    bool modifiedAfterRestoring(const UndoStep& step) const;
    // Replays the nearest whole step at or before `target`, then every step up to it. Answers
    // whether the target was reached. historyMutex must not be held.
    bool replayTo(std::int64_t target);
    // When trimming left a partial step oldest, folds it into the whole step before it.
    static void foldIntoBase(UndoStep& base, const UndoStep& partial);
};
