// The main menu bar's Edit menu: undo and redo, the selection's clipboard items, image and view
// copies, pasting a view and resetting the structure. The enabling rules are plain functions of
// the history and the clipboard text, so they can be checked alone.
#pragma once

#include <memory>    // std::weak_ptr

#include "history/UndoHistory.h"   // UndoHistory

class QString;
class Structure;

namespace Tolmerand::UI {

struct MainFrameContext;

// Whether Undo and Redo are offered: the history's own rules (UndoHistory::canUndo, canRedo),
// and neither while the history is busy; one that is busy recording or restoring right now,
// holding its busy mutex, counts as busy.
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
