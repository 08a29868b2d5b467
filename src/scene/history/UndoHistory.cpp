/*
 * Answers, under the history mutex, whether the current position in the step list leaves room for
 * an undo or a redo.
 */
#include "scene/history/UndoHistory.h"

bool UndoHistory::canUndo() const
{
    std::lock_guard lock(historyMutex);
    const auto count = static_cast<std::int64_t>(steps.size());
    if (count == 0 || current < 1 || current > count)
        return false;
    // Other kinds alone do not allow an undo: a whole-structure step must precede the current one.
    for (std::int64_t i = current - 1; i >= 0; --i)
        if (steps[static_cast<std::size_t>(i)].kind == SnapshotKind::WholeStructure)
            return true;
    return false;
}

bool UndoHistory::canRedo() const
{
    std::lock_guard lock(historyMutex);
    return !steps.empty() && static_cast<std::int64_t>(current) + 1 < static_cast<std::int64_t>(steps.size());
}
