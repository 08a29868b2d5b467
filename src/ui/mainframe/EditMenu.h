// The main menu bar's Edit menu: undo and redo, the selection's clipboard items, image and view
// copies, pasting a view and resetting the structure. The enabling rules are plain functions of
// the history and the clipboard text, so they can be checked alone.
#pragma once

#include <cstdint>   // positions
#include <memory>    // std::weak_ptr
#include <span>      // step kinds

#include "history/UndoHistory.h"   // SnapshotKind, UndoHistory

class QString;
class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

// Undo needs a history that is not busy, a current position c with 1 ≤ c < the number of steps
// (c counts from 0), and a whole snapshot at or before step c − 1 to replay from.
[[nodiscard]] bool undoAvailable(std::span<const SnapshotKind> steps, std::int64_t current, bool busy);
// Redo needs a history that is not busy and a step after the current one.
[[nodiscard]] bool redoAvailable(std::size_t steps, std::int64_t current, bool busy);
// Both, read from a structure's history under its mutexes; a history that is busy recording or
// restoring right now counts as busy.
struct UndoRedo {
    bool undo = false;
    bool redo = false;
};
[[nodiscard]] UndoRedo undoRedoAvailable(UndoHistory& history);

// A view can be pasted from a clipboard text of 1 to 1023 UTF-16 code units that parses as JSON;
// longer texts are refused without parsing.
[[nodiscard]] bool clipboardHoldsView(const QString& text);

// The 3D model items act on a structure that is still there, through the export callback.
[[nodiscard]] bool model3dExportAvailable(const MainFrameContext& context, const std::weak_ptr<Structure>& active);

// Draws the open menu; first pops the item spacing the bar pushed, ends with EndMenu.
void drawEditMenu(MainFrameContext& context);

} // namespace Tolmerand::UI
