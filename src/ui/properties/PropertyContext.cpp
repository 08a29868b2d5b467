/*
 * Gives the property tabs their shared routes to the clipboard, the notifications and the undo
 * history. A pasted style passes through size, parse and key checks before the row's own reader
 * sees it, and a failure on the way ends in a discarded value or false without a message.
 * RowEditStep spans a frame: beforeTab notes the history's step id, afterTab compares it and
 * remembers the structure, and settle records the step once the widget is released.
 */
#include "ui/properties/PropertyContext.h"

#include <mutex>                            // the dispatcher and list mutexes
#include <shared_mutex>                     // std::shared_lock

#include "actions/ActionContext.h"          // ActionContext
#include "actions/ClipboardAccess.h"        // ClipboardAccess
#include "actions/events/ResultEvents.h"    // NotificationEvent
#include "scene/Structure.h"                // Structure
#include "scene/StructureList.h"            // the document's structures
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, setStructureModified
#include "history/UndoHistory.h"      // UndoHistory, SnapshotKind

namespace Tolmerand::UI {

std::weak_ptr<Structure> weakPointerOf(Structure& structure)
{
    if (structure.document == nullptr)
        return {};
    // The list must not change while it is searched. The comparison is by address, so a structure
    // that is not in its document's list gives an empty pointer.
    std::lock_guard lock(structure.document->listMutex);
    for (const std::shared_ptr<Structure>& owned : structure.document->structures)
        if (owned.get() == &structure)
            return owned;
    return {};
}

void notifyStyle(const PropertyContext& context, Structure& structure, std::string text)
{
    if (context.actions == nullptr)
        return;
    // The dispatcher mutex is taken before weakPointerOf takes the list mutex, and it stays held
    // while the listeners run. Code that needs both mutexes has to keep this order.
    std::lock_guard lock(context.actions->dispatcherMutex);
    context.actions->dispatcher.trigger(NotificationEvent{weakPointerOf(structure), std::move(text), 1.5});
}

bool holdsStyle(const nlohmann::json& value, std::string_view key)
{
    if (!value.is_object())
        return false;
    const auto it = value.find(key);
    return it != value.end() && it->is_object();
}

nlohmann::json readClipboardJson(const PropertyContext& context)
{
    const nlohmann::json ignored(nlohmann::json::value_t::discarded);
    if (context.clipboard == nullptr || !context.clipboard->available())
        return ignored;
    std::size_t length = 0;
    const std::string text = context.clipboard->text(&length);
    if (length == 0 || length > 1024)
        return ignored;
    // The last argument turns exceptions off, so malformed text gives a discarded value, the same
    // result as the early returns.
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json readClipboardStyle(const PropertyContext& context, std::string_view key)
{
    nlohmann::json value = readClipboardJson(context);
    if (value.is_discarded() || !holdsStyle(value, key))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return value;
}

bool writeClipboardStyle(const PropertyContext& context, const nlohmann::json& style)
{
    if (context.clipboard == nullptr || !context.clipboard->available())
        return false;
    context.clipboard->setText(style.dump());
    return true;
}

void copyStyle(const PropertyContext& context, Structure& structure, const nlohmann::json& style)
{
    if (writeClipboardStyle(context, style))
        notifyStyle(context, structure, "Style copied");
}

bool pasteStyle(const PropertyContext& context, Structure& structure, std::string_view key,
                const std::function<bool(const nlohmann::json&)>& apply)
{
    const nlohmann::json value = readClipboardStyle(context, key);
    // `apply` runs only on an object that holds `key` as an object, but it can still refuse the
    // contents, and then no message appears.
    if (value.is_discarded() || !apply(value))
        return false;
    notifyStyle(context, structure, "Style pasted");
    return true;
}

bool hasPeriodicCell(Structure& structure)
{
    std::shared_lock hold(structure.lock);
    return isValidPeriodicCell(structure);
}

void recordUndoStepIfIdle(Structure& structure, SnapshotKind kind)
{
    // Before the snapshot, so that the step carries the flag its restore gives back.
    setStructureModified(structure, true);
    UndoHistory& history = *structure.undoHistory;
    std::uint32_t busy = 0;
    {
        // The lock covers just the read of the counter and is released before recordUndoStep is
        // called. While the history is busy, the structure stays marked as changed but gets no
        // step.
        std::lock_guard lock(history.busyMutex);
        busy = history.busyCounter;
    }
    if (busy == 0)
        history.recordUndoStep(kind, true, false);
}

namespace {

// The id is only compared for equality with an earlier reading; a difference means that a step was
// recorded in between.
std::uint64_t stepsRecorded(Structure& structure)
{
    UndoHistory& history = *structure.undoHistory;
    std::lock_guard lock(history.historyMutex);
    return history.nextStepId;
}

} // namespace

void RowEditStep::beforeTab(Structure& structure)
{
    recordedBefore_ = stepsRecorded(structure);
}

void RowEditStep::afterTab(const std::shared_ptr<Structure>& structure, bool changed)
{
    if (!changed || !structure)
        return;
    // The document is changed from the frame of the edit on, as a command marks it, although
    // the step waits for the widget to be let go.
    setStructureModified(*structure, true);
    const std::shared_ptr<Structure> earlier = waiting_.lock();
    if (earlier && earlier != structure)
        recordUndoStepIfIdle(*earlier, SnapshotKind::WholeStructure);
    // A step the row recorded itself (a bond row's, a style applied) already holds the change.
    if (stepsRecorded(*structure) != recordedBefore_) {
        // The step just recorded also covers the edit that was waiting for this structure, so
        // settle must not record it a second time.
        if (earlier == structure)
            waiting_.reset();
        return;
    }
    // Repeated edits only set the same pointer again. A drag over 40 frames therefore leaves one
    // waiting structure, and one step when it ends.
    waiting_ = structure;
}

void RowEditStep::settle(const std::shared_ptr<Structure>& shown, bool widgetHeld)
{
    const std::shared_ptr<Structure> structure = waiting_.lock();
    // The structure was closed while its step waited, so there is nothing left to record.
    if (!structure) {
        waiting_.reset();
        return;
    }
    // A held widget delays the step only while its structure is still the one shown.
    if (widgetHeld && structure == shown)
        return;
    waiting_.reset();
    recordUndoStepIfIdle(*structure, SnapshotKind::WholeStructure);
}

} // namespace Tolmerand::UI
