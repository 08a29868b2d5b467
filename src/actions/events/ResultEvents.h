// The three result events of every structure command: a status text over the scene viewport, an
// undo step and a request to rebuild the structure's render data. Commands trigger them. Also
// the end of a background job.
#pragma once

#include <cstdint>     // fixed-width fields
#include <functional>  // the job's last step
#include <memory>    // std::weak_ptr
#include <string>    // the status text

class Structure;

// A status text shown over the structure's scene viewport for `seconds` seconds. Sent from the
// GUI thread only: its listener writes the viewport's message without a lock.
struct NotificationEvent {
    std::weak_ptr<Structure> structure;
    std::string text;
    double seconds = 1.5;
};

// Asks the structure's history to record a snapshot of `kind` (a SnapshotKind value). Commands
// send {1, kind, 0}; the first snapshot of a new structure is {0, 0, 1}. The poster holds no
// structure lock: recording takes the history mutex and the structure lock itself.
struct RecordUndoStepEvent {
    std::weak_ptr<Structure> structure;
    std::uint8_t advance = 1;
    std::uint16_t kind = 0;
    std::uint8_t storeAsInitial = 0;
};

// Restarts the structure's frame-data tasks of every kind but the surface bounding boxes.
struct StructureChangedEvent {
    std::weak_ptr<Structure> structure;
};

// The end of a background job (BackgroundJobs): `finish` runs on the GUI thread when the queue
// is delivered, to add the job's result and report it.
struct JobFinishedEvent {
    std::function<void()> finish;
};
