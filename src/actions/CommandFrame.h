// The frame every structure command shares: the structure is kept alive for the duration of the
// work, the work runs on it, and the outcome is reported with the three result events
// (NotificationEvent, RecordUndoStepEvent, StructureChangedEvent), each triggered.
#pragma once

#include <cstdint>      // SnapshotKind values
#include <functional>   // std::function
#include <memory>       // std::weak_ptr
#include <string>       // texts

#include "ecs/Dispatcher.h"             // entt::dispatcher
#include "history/UndoHistory.h"  // SnapshotKind

class Structure;

// Calls `command` with the structure when `structure` can still be locked; nothing (no text, no
// step, no log line) when it is empty or gone. Takes no lock of the structure: the command takes
// the structure lock as its work needs it. Thread-safe.
void runOnStructure(const std::weak_ptr<Structure>& structure, const std::function<void(Structure&)>& command);

// Triggers StructureChangedEvent, moving `structure` into the record (empty afterwards).
void postStructureUpdate(entt::dispatcher& dispatcher, std::weak_ptr<Structure>& structure);
// postStructureUpdate with a copy of `structure`.
void postStructureUpdateOf(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure);

// Triggers NotificationEvent {structure, text, seconds}.
void postNotification(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, std::string text,
                      double seconds = 1.5);
// Triggers RecordUndoStepEvent. The caller holds no structure lock and no history mutex.
void postUndoStep(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure, SnapshotKind kind,
                  bool advance = true, bool storeAsInitial = false);
// The first step of a structure just opened, imported or made: the whole structure, kept as the
// state a reset returns to, without advancing.
void postInitialUndoStep(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& structure);

