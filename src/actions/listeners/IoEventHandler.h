// Listeners of the structure file dialogs and of duplicating and removing structures, and the
// render views' time marks.
#pragma once

#include "actions/events/DocumentEvents.h"  // DuplicateStructureEvent, RemoveStructureEvent, …
#include "actions/events/FileEvents.h"      // Show…DialogEvent
#include "ecs/Dispatcher.h"                 // entt::dispatcher

struct ActionContext;

class IoEventHandler {
public:
    explicit IoEventHandler(ActionContext* context) : context_(context) {}

    void connect(entt::dispatcher& dispatcher);

    void onDuplicateStructure(DuplicateStructureEvent& event);
    // Each queues its dialog to the GUI thread and returns; the dialog's accept handler starts
    // one runnable per chosen file, which triggers the open or import event on a pool worker.
    void onShowOpenStructureDialog(ShowOpenStructureDialogEvent& event);
    void onShowImportStructureDialog(ShowImportStructureDialogEvent& event);
    void onShowImportVolumetricDataDialog(ShowImportVolumetricDataDialogEvent& event);
    void onRemoveStructure(RemoveStructureEvent& event);
    void onResetRenderViewTimeMarks(ResetRenderViewTimeMarksEvent& event);

private:
    ActionContext* context_;
};
